#include "platform/sensors/staging_file.h"

#include <errno.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/json/bounded_json.h"

namespace sensors_analytics {
namespace {

constexpr char kHeaderStart[] = "# sent ";
constexpr size_t kDigits = 16;
constexpr size_t kHeaderSize = sizeof(kHeaderStart) - 1 + kDigits + 1;

std::string Header(uint64_t offset) {
  char text[kHeaderSize + 1];
  snprintf(text, sizeof(text), "%s%016" PRIu64 "\n", kHeaderStart, offset);
  return std::string(text, kHeaderSize);
}

// The offset the header names; 0 for a file without a readable header.
uint64_t HeaderOffset(const std::string& content) {
  if (content.size() < kHeaderSize ||
      content.compare(0, sizeof(kHeaderStart) - 1, kHeaderStart) != 0 ||
      content[kHeaderSize - 1] != '\n')
    return 0;
  uint64_t offset = 0;
  for (size_t i = sizeof(kHeaderStart) - 1; i < kHeaderSize - 1; ++i) {
    if (content[i] < '0' || content[i] > '9')
      return 0;
    offset = offset * 10 + (content[i] - '0');
  }
  return offset < kHeaderSize ? kHeaderSize : offset;
}

// A line that is one whole JSON object in valid UTF-8. A NUL byte, which the
// parser takes for the end of its text, or a leading byte-order mark, which
// the parser would skip, means the line is torn or foreign: it would spoil
// its batch.
bool IsEvent(const std::string& line) {
  rapidjson::Document event;
  return line.find('\0') == std::string::npos && line.rfind(bounded_json::kByteOrderMark, 0) != 0 &&
         bounded_json::Parse<rapidjson::kParseValidateEncodingFlag>(&event, line) &&
         event.IsObject();
}

std::string ErrorText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

bool ReadAll(const std::string& path, std::string* content) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0)
      content->append(buffer, n);
  }
  close(fd);
  return n == 0;
}

}  // namespace

std::vector<std::string> UndeliveredEvents(const std::string& content) {
  std::vector<std::string> events;
  size_t at = HeaderOffset(content);
  // An offset inside a line names no event start: resume at the next one.
  if (at > 0 && at < content.size() && content[at - 1] != '\n') {
    size_t next = content.find('\n', at);
    at = next == std::string::npos ? content.size() : next + 1;
  }
  while (at < content.size()) {
    size_t end = content.find('\n', at);
    if (end == std::string::npos)
      break;  // torn by an interrupted write
    std::string line = content.substr(at, end - at);
    if (IsEvent(line))
      events.push_back(std::move(line));
    at = end + 1;
  }
  return events;
}

StagingFile::~StagingFile() {
  Close();
}

bool StagingFile::Open(const std::string& path, std::string* error) {
  Close();
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty())
    std::filesystem::create_directories(folder, ignored);
  const std::string lock_path = path + ".lock";
  lock_fd_ = open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) {
    *error = ErrorText("cannot open", lock_path);
    return false;
  }
  if (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    *error =
        errno == EWOULDBLOCK ? "another client holds " + path : ErrorText("cannot lock", lock_path);
    Close();
    return false;
  }
  if (!Compact(path, error)) {
    Close();
    return false;
  }
  return true;
}

bool StagingFile::Compact(const std::string& path, std::string* error) {
  std::string content;
  if (!ReadAll(path, &content)) {
    *error = ErrorText("cannot read", path);
    return false;
  }
  std::vector<std::string> events = UndeliveredEvents(content);
  std::string compacted = Header(kHeaderSize);
  for (const std::string& event : events)
    compacted += event + '\n';
  const std::string temporary = path + ".tmp";
  int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = ErrorText("cannot create", temporary);
    return false;
  }
  if (!WriteAll(fd, compacted, 0) || fsync(fd) != 0 ||
      rename(temporary.c_str(), path.c_str()) != 0) {
    *error = ErrorText("cannot write", path);
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  fd_ = fd;
  lines_.assign(events.begin(), events.end());
  first_undelivered_ = kHeaderSize;
  end_ = compacted.size();
  return true;
}

void StagingFile::Close() {
  if (fd_ >= 0)
    close(fd_);
  if (lock_fd_ >= 0)
    close(lock_fd_);
  fd_ = lock_fd_ = -1;
  lines_.clear();
}

bool StagingFile::Append(const std::string& line) {
  if (fd_ < 0)
    return false;
  if (WriteAll(fd_, line + '\n', end_)) {
    end_ += line.size() + 1;
    lines_.push_back(line);
    return true;
  }
  // A part of the line would read as a torn event: take it back.
  int ignored = ftruncate(fd_, static_cast<off_t>(end_));
  (void)ignored;
  return false;
}

std::vector<std::string> StagingFile::Oldest(size_t count) const {
  const size_t n = std::min(count, lines_.size());
  return std::vector<std::string>(lines_.begin(), lines_.begin() + n);
}

bool StagingFile::MarkDelivered(size_t count) {
  if (fd_ < 0)
    return false;
  for (size_t i = 0; i < count && !lines_.empty(); ++i) {
    first_undelivered_ += lines_.front().size() + 1;
    lines_.pop_front();
  }
  if (lines_.empty()) {
    // The header still names the old end, past the shortened file: nothing
    // reads as undelivered if the header write below is lost.
    if (ftruncate(fd_, static_cast<off_t>(kHeaderSize)) != 0)
      return false;
    first_undelivered_ = end_ = kHeaderSize;
  }
  return WriteHeader();
}

bool StagingFile::WriteHeader() {
  return WriteAll(fd_, Header(first_undelivered_), 0);
}

}  // namespace sensors_analytics
