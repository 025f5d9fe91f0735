#include "src/common/downloads/homework_job.h"

#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "include/wrapper/cef_closure_task.h"
#include "src/common/downloads/homework_paths.h"
#include "src/common/downloads/homework_unpack.h"
#include "src/common/downloads/page_download_locks.h"
#include "src/common/downloads/page_download_settings.h"
#include "src/common/util/curl_http.h"
#include "src/common/util/util.h"
#include "src/common/v8handler/v8handler_tasks.h"

namespace downloads {
namespace {

// The job's script references go with the last copy of its replies, which
// the tasks hold, so they are let go on the renderer thread.
void PostProgress(RepliesPtr replies, int percent) {
  CefPostTask(TID_RENDERER,
              base::BindOnce([](RepliesPtr job,
                                int value) { onDownloadProgress(job->context, job->first, value); },
                             std::move(replies), percent));
}

void PostExtracted(RepliesPtr replies) {
  CefPostTask(TID_RENDERER,
              base::BindOnce([](RepliesPtr job) { onExtract(job->context, job->second); },
                             std::move(replies)));
}

// Computed in double, so large sizes do not overflow: 50 of 200 bytes gives 25. A total of 0, as
// while the size is unknown, gives 0 instead of a division by zero.
int Percent(double total, double now) {
  return total > 0 ? static_cast<int>(100 * now / total) : 0;
}

std::string UrlPathOf(const std::string& url) {
  std::vector<std::string> pieces = UrlPieces(url);
  for (const std::string& piece : pieces)
    std::printf("%s ", piece.c_str());
  std::fflush(stdout);
  return HomeworkUrlPath(pieces);
}

// Tries every host until one transfer succeeds; -1 when none did.
int FetchFromHosts(const HomeworkJob& job, const std::string& archive) {
  const std::string path = UrlPathOf(job.url);
  if (path.empty())
    return -1;
  const Settings settings = GetSettings();
  curl_http_downloader downloader(job.id);
  curl_http_downloader::Options options;
  options.ca_file = settings.ca_file;
  downloader.set_options(options);
  RepliesPtr replies = job.replies;
  auto progress = [replies](double total_down, double now_down, double total_up, double now_up) {
    util::log("download %f %f %f %f", total_down, now_down, total_up, now_up);
    PostProgress(replies, Percent(total_down, now_down));
  };
  int result = -1;
  for (const std::string& host : settings.homework_hosts) {
    result = downloader.Download("https://" + host + "/" + path, archive, progress);
    if (result == 0)
      break;
  }
  return result;
}

void RunHomeworkDownload(HomeworkJob job) {
  if (IsHomeworkIdAllowed(job.id)) {
    const std::string folder = genHomeWorkPath(job.id);
    // Two jobs for one id would share the archive and the folder.
    ScopedPathLock lock(folder);
    FetchFromHosts(job, folder + ".zip");
    UnZipFile(folder + ".zip", folder);
  }
  PostExtracted(std::move(job.replies));
}

}  // namespace

void onDownloadProgress(CefRefPtr<CefV8Context> context,
                        CefRefPtr<CefV8Value> function,
                        int percent) {
  CallInContext(context, function,
                [percent] { return CefV8ValueList{CefV8Value::CreateInt(percent)}; });
}

void onExtract(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function) {
  CallInContext(context, function, CefV8ValueList());
}

void StartHomeworkDownload(HomeworkJob job) {
  std::thread(&RunHomeworkDownload, std::move(job)).detach();
}

}  // namespace downloads
