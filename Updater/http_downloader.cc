/*
 * Downloads one file over HTTP into a temporary file and renames it once complete. Download opens
 * that file, creates the flag file, starts a timer and then runs SetUp, Transfer and Finish in
 * that order. Deleting the flag file is the way to cancel: OnTimer notices it on the timer's
 * thread, sets stop_ and wakes the transfer loop. The curl callbacks reach the object through the
 * pointer passed in SetUp and share written_, too_large_ and headers_ with Finish.
 */
#include "include/http_downloader.h"

#include <glog/logging.h>
#include <unistd.h>

#include <utility>

#include "commlib/thread_timer.h"

namespace {

// Also the longest a cancel normally waits to be noticed.
constexpr int kTimerMilliseconds = 3000;
constexpr long kMaxRedirects = 5;
// Bounds how long a transfer waits for data before it looks at the stop flag.
constexpr int kPollMilliseconds = 1000;

}  // namespace

HttpDownloader::HttpDownloader(DownloadOptions options) : options_(std::move(options)) {}

// Needs folder_ and start_time_ set. The folder has to end in a slash: "/d/" and 100 give
// "/d/100.downloading".
bool HttpDownloader::OpenFile() {
  temporary_path_ = folder_ + std::to_string(start_time_) + ".downloading";
  file_ = fopen(temporary_path_.c_str(), "wb");
  return file_ != nullptr;
}

// OnTimer looks only at whether the file exists, not at its content.
bool HttpDownloader::tag_start() {
  FILE* flag = fopen(options_.flag_path.c_str(), "wb");
  if (!flag)
    return false;
  bool written = fputc('1', flag) != EOF;
  return fclose(flag) == 0 && written;
}

void HttpDownloader::OnTimer() {
  if (access(options_.flag_path.c_str(), F_OK) == 0)
    return;
  LOG(INFO) << "tag file not found exit";
  // Set before the wakeup, so that the woken loop already sees it. curl_multi_wakeup may be called
  // from another thread while curl_multi_poll waits.
  stop_ = true;
  curl_multi_wakeup(multi_);
}

int HttpDownloader::Download(const std::string& url,
                             const std::string& folder,
                             DownloadProgress progress) {
  folder_ = folder;
  // One time for both: the temporary file is named after the start.
  start_time_ = time(nullptr);
  if (!OpenFile()) {
    LOG(INFO) << "open file failed! " << temporary_path_;
    return -1;
  }
  // State of an earlier call is reset here, so that one object can download again.
  progress_ = std::move(progress);
  last_reported_ = 0;
  stop_ = false;
  written_ = 0;
  too_large_ = false;
  headers_.clear();

  CURL* curl = curl_easy_init();
  // One null check covers both handles; curl_easy_cleanup accepts null.
  multi_ = curl ? curl_multi_init() : nullptr;
  if (!multi_) {
    curl_easy_cleanup(curl);
    fclose(file_);
    LOG(INFO) << "curl_easy_init failed! ";
    return -1;
  }
  // Without the flag file nobody could cancel, and the timer would take its
  // absence for a cancel.
  if (!tag_start()) {
    LOG(INFO) << "create file failed! " << options_.flag_path;
    curl_multi_cleanup(multi_);
    curl_easy_cleanup(curl);
    fclose(file_);
    return -1;
  }

  comm::ThreadTimer timer;
  // OnTimer uses multi_ and the flag file, so both have to exist by now.
  timer.StartTimer(kTimerMilliseconds, [this] { OnTimer(); });
  SetUp(curl, url);
  CURLcode result = Transfer(curl);
  // Joined before the transfer goes: no timer call outlives it.
  timer.StopTimer();
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_cleanup(multi_);
  multi_ = nullptr;
  curl_easy_cleanup(curl);
  return Finish(result, status);
}

void HttpDownloader::SetUp(CURL* curl, const std::string& url) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  net::ApplyTransferPolicy(curl, options_.tls.policy());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpDownloader::OnWriteFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpDownloader::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpDownloader::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  // Judges the size the server announces; OnWriteFile counts the bytes that really arrive, for a
  // body without a stated size.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, options_.max_bytes);
  // Gives up when less than one byte per second arrives for stall_seconds. No total time limit is
  // set here, so a slow download that keeps moving may go on.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.stall_seconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

// Drives the transfer through the multi interface because its wait can be interrupted from
// OnTimer, unlike curl_easy_perform.
CURLcode HttpDownloader::Transfer(CURL* curl) {
  curl_multi_add_handle(multi_, curl);
  int running = 1;
  CURLMcode code = CURLM_OK;
  while (code == CURLM_OK && !stop_) {
    code = curl_multi_perform(multi_, &running);
    if (code != CURLM_OK || !running)
      break;
    code = curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
  }
  // Holds only if curl reports no finished transfer: a cancel, or an error of the multi handle.
  CURLcode result = stop_ ? CURLE_ABORTED_BY_CALLBACK : CURLE_RECV_ERROR;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE)
      result = message->data.result;
  }
  // The easy handle has to leave the multi handle before either is cleaned up.
  curl_multi_remove_handle(multi_, curl);
  return result;
}

// Turns the outcome into 0, kCancelled, kTooLarge, -1 or a curl error code. stop_ and too_large_
// are tested before the curl result, which would show them merely as an aborted transfer or a
// write error. On failure the temporary file stays; DownloadFile empties the folder before its
// next try.
int HttpDownloader::Finish(CURLcode result, long status) {
  LOG(INFO) << curl_easy_strerror(result);
  // The timer has stopped by now, so this removal is not taken for a cancel.
  remove(options_.flag_path.c_str());
  // A failed flush (a full disk) loses the body's end.
  bool closed = fclose(file_) == 0;
  file_ = nullptr;
  if (status != 200)
    LOG(INFO) << headers_;
  if (stop_)
    return kCancelled;
  if (too_large_)
    return kTooLarge;
  // Only the stop flag cancels; the same code from the peer check is a refusal.
  if (result == CURLE_ABORTED_BY_CALLBACK)
    return -1;
  if (result != CURLE_OK)
    return result;
  if (!closed) {
    LOG(INFO) << "write file failed! " << temporary_path_;
    return -1;
  }
  // curl can report success for an error page too, whose body is no package.
  if (status < 200 || status > 299)
    return -1;
  std::string package = folder_ + file_name_;
  remove(package.c_str());
  if (rename(temporary_path_.c_str(), package.c_str()) != 0) {
    LOG(INFO) << "rename error:" << temporary_path_;
    return -1;
  }
  return 0;
}

size_t HttpDownloader::OnWriteFile(char* data, size_t size, size_t count, void* self) {
  auto* downloader = static_cast<HttpDownloader*>(self);
  size_t bytes = size * count;
  // Checked before writing, so the file never grows past max_bytes. With a limit of 100 and 90
  // written, a block of 10 passes and one of 11 ends the transfer.
  if (downloader->written_ + static_cast<curl_off_t>(bytes) > downloader->options_.max_bytes) {
    downloader->too_large_ = true;
    return 0;
  }
  // A short write returns less than curl offered, which makes it fail the transfer.
  size_t put = fwrite(data, 1, bytes, downloader->file_);
  downloader->written_ += put;
  return put;
}

// After redirects this holds the headers of each response in turn.
size_t HttpDownloader::OnHeader(char* data, size_t size, size_t count, void* self) {
  static_cast<HttpDownloader*>(self)->headers_.append(data, size * count);
  return size * count;
}

int HttpDownloader::OnProgress(void* self,
                               curl_off_t total,
                               curl_off_t received,
                               curl_off_t /*upload_total*/,
                               curl_off_t /*uploaded*/) {
  auto* downloader = static_cast<HttpDownloader*>(self);
  // Looked at first, so that a cancel works with an unknown size or no data.
  if (downloader->stop_)
    return 1;
  // The total is 0 while the size is unknown, and curl calls again even when nothing new has come.
  if (total == 0 || received < 1 || received == downloader->last_reported_)
    return 0;
  downloader->Report(total, received);
  return 0;
}

// Reports whole KiB and the average speed since the start: 10485760 bytes after 4 seconds give
// 10240 KiB at 2560 KiB per second. Amounts under 1 KiB are not reported.
void HttpDownloader::Report(curl_off_t total, curl_off_t received) {
  time_t seconds = time(nullptr) - start_time_;
  last_reported_ = received;
  if (!progress_)
    return;
  auto total_kb = static_cast<unsigned>(total / 1024);
  auto received_kb = static_cast<unsigned>(received / 1024);
  if (total_kb == 0 || received_kb == 0)
    return;
  // Within the first second the elapsed time is 0; counting it as 1 avoids a division by zero.
  auto kbps = static_cast<unsigned>(received / (seconds < 1 ? 1 : seconds) / 1024);
  progress_(received >= total ? 1u : 0u, total_kb, received_kb, kbps);
}
