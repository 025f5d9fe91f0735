#include "src/common/util/curl_http.h"

#include <fcntl.h>
#include <unistd.h>

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <ctime>

#include "platform/net/transfer_policy.h"

namespace {

// Names tried for one temporary file before giving up.
constexpr int kMaxTemporaryNames = 1000;

// libcurl aborts the transfer when the returned number differs from the bytes it offered. The
// early return therefore gives 1 for an empty call and 0 for any other, so that it counts as a
// failure in both cases.
size_t OnWriteFile(char* data, size_t size, size_t count, void* file) {
  if (!file || !data)
    return count == 0 ? 1 : 0;
  return fwrite(data, 1, size * count, static_cast<FILE*>(file));
}

size_t OnHeader(char* data, size_t size, size_t count, void* header_text) {
  if (!header_text || !data)
    return count == 0 ? 1 : 0;
  static_cast<std::string*>(header_text)->append(data, size * count);
  return size * count;
}

int OnProgress(void* progress,
               curl_off_t dltotal,
               curl_off_t dlnow,
               curl_off_t ultotal,
               curl_off_t ulnow) {
  auto* function = static_cast<curl_http_downloader::Progress*>(progress);
  if (*function) {
    (*function)(static_cast<double>(dltotal), static_cast<double>(dlnow),
                static_cast<double>(ultotal), static_cast<double>(ulnow));
  }
  // Any value other than 0 or libcurl's continue code would abort the transfer.
  return 0;
}

// Only the line's side is lowered, so `name` must be given in lowercase.
bool HeaderNameIs(const std::string& line, const char* name) {
  size_t length = std::char_traits<char>::length(name);
  // The line must be longer than the name, or reading the character at `length` would find no
  // colon to compare.
  if (line.size() <= length || line[length] != ':')
    return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i])
      return false;
  }
  return true;
}

}  // namespace

std::string RedactHeaders(const std::string& headers) {
  std::string result;
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find('\n', start);
    // The newline stays with its line; a last line without one runs to the end of the text.
    end = end == std::string::npos ? headers.size() : end + 1;
    std::string line = headers.substr(start, end - start);
    if (HeaderNameIs(line, "set-cookie") || HeaderNameIs(line, "authorization")) {
      // The colon is always found, so body_end is valid even for an empty value. "Set-Cookie:
      // a=1\r\n" becomes "Set-Cookie: [redacted]\r\n" with its line ending kept.
      size_t body_end = line.find_last_not_of("\r\n");
      std::string ending = line.substr(body_end + 1);
      line = line.substr(0, line.find(':') + 1) + " [redacted]" + ending;
    }
    result += line;
    start = end;
  }
  return result;
}

curl_http_downloader::curl_http_downloader(const std::string& label) : label_(label) {}

curl_http_downloader::~curl_http_downloader() = default;

// The temporary file is created exclusively, so that two downloads of one
// target never share it. Its name is target + Unix seconds + ".downloading";
// when that is taken (a download running at the same time, or what another
// one left within the same second), a number goes before the ending, so that
// what an earlier attempt left never blocks a new one. What this object left
// itself is reused.
int curl_http_downloader::OpenFile() {
  const std::string stem = target_path_ + std::to_string(static_cast<long long>(time(nullptr)));
  if (left_temp_path_ == stem + ".downloading" || left_temp_path_.rfind(stem + "-", 0) == 0)
    unlink(left_temp_path_.c_str());
  left_temp_path_.clear();
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kMaxTemporaryNames; ++attempt) {
    temp_path_ = stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".downloading";
    fd = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      return -1;
  }
  if (fd < 0)
    return -1;
  file_ = fdopen(fd, "wb");
  if (!file_) {
    close(fd);
    unlink(temp_path_.c_str());
    return -1;
  }
  left_temp_path_ = temp_path_;
  return 0;
}

// -1 when buffered data could not be written out.
int curl_http_downloader::CloseFile() {
  if (!file_)
    return 0;
  int result = fclose(file_) == 0 ? 0 : -1;
  // Clearing the pointer makes a second call harmless, since fclose must not run twice on one
  // stream.
  file_ = nullptr;
  return result;
}

int curl_http_downloader::Download(const std::string& url,
                                   const std::string& path,
                                   Progress progress) {
  target_path_ = path;
  if (OpenFile() != 0)
    return -1;
  progress_ = std::move(progress);

  net::InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    CloseFile();
    return CURLE_FAILED_INIT;
  }
  std::string header_text;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  net::ApplyTransferPolicy(curl, {options_.ca_file, net::PlainHttp::kAllowed});
  curl_easy_setopt(curl, CURLOPT_VERBOSE, options_.verbose ? 1L : 0L);
  // Keeps libcurl from using signals for time-outs, which matters when several threads download at
  // once.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWriteFile);
  curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  // Redirect responses deliver their headers here too, so the text can hold several header blocks.
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header_text);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file_);
  // The default 16 KB receive buffer costs up to a third of the rate on fast links.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 102400L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options_.connect_timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_limit_bytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.low_speed_time_seconds);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress_);

  CURLcode code = curl_easy_perform(curl);
  long status = -1;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // fclose flushes the last buffered bytes. If that fails, a transfer that libcurl calls good must
  // still not reach the rename with a truncated file.
  if (CloseFile() != 0 && code == CURLE_OK)
    code = CURLE_WRITE_ERROR;

  if (status != 200) {
    fputs(RedactHeaders(header_text).c_str(), stdout);
    fflush(stdout);
  }
  // Tested before the transfer code, so a 404 gives -1 even when its body also broke off.
  if (status >= 400)
    return -1;
  if (code != CURLE_OK)
    return code;
  // Both names lie in the same folder, so the rename replaces the target in one step and readers
  // see either the old file or the new one.
  if (rename(temp_path_.c_str(), target_path_.c_str()) != 0)
    return -1;
  left_temp_path_.clear();
  return 0;
}
