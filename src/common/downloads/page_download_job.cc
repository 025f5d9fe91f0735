/*
 * Runs a page download on a detached thread and ends it with exactly one reply: the target path on
 * success or a fixed text on failure.
 */
#include "src/common/downloads/page_download_job.h"

#include <thread>
#include <utility>

#include "include/cef_file_util.h"
#include "src/common/downloads/page_download_locks.h"
#include "src/common/downloads/page_download_paths.h"
#include "src/common/downloads/page_download_settings.h"
#include "src/common/util/curl_http.h"
#include "src/common/util/util.h"

namespace downloads {
namespace {

void LogProgress(double total_down, double now_down, double total_up, double now_up) {
  util::log("http download %f %f %f %f", total_down, now_down, total_up, now_up);
}

int Fetch(const PageDownloadJob& job, const std::string& target) {
  // An existing file counts as success without a transfer or a look at its content, so another URL
  // with the same folder and name gets the file already there. The check must run under the
  // caller's lock, or two workers could both find the file missing.
  if (util::fileExist(target))
    return 0;
  curl_http_downloader downloader(job.file_name);
  curl_http_downloader::Options options;
  options.ca_file = GetSettings().ca_file;
  downloader.set_options(options);
  return downloader.Download(job.url, target, &LogProgress);
}

void RunPageDownload(PageDownloadJob job) {
  const std::string folder = getDownloadDir() + job.folder;
  if (!util::fileExist(folder))
    CefCreateDirectory(folder);
  const std::string target = folder + "/" + job.file_name;
  int result;
  {
    // A second job for the same target waits and then finds the file there.
    ScopedPathLock lock(target);
    // The lock ends with this block, so the path is already free when the reply is posted.
    result = Fetch(job, target);
  }
  if (result == 0)
    PostReplyText(std::move(job.replies), Reply::kFirst, target);
  else
    PostReplyText(std::move(job.replies), Reply::kSecond, "download fail");
}

}  // namespace

void StartPageDownload(PageDownloadJob job) {
  std::thread(&RunPageDownload, std::move(job)).detach();
}

}  // namespace downloads
