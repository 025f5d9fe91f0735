#ifndef PLATFORM_WEBHOST_DOWNLOAD_MANAGER_H_
#define PLATFORM_WEBHOST_DOWNLOAD_MANAGER_H_

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace webhost {

// The result codes of a download's final report.
enum DownloadResult {
  kDownloadOk = 0,           // text: the file's full path
  kDownloadBadRequest = 1,   // the URL or the relative path is refused
  kDownloadFailed = 2,       // network or HTTP failure
  kDownloadMd5Mismatch = 3,  // the file was not kept
  kDownloadTimedOut = 4,
  kDownloadCancelled = 5,
  kDownloadWriteError = 6,
};

struct DownloadRequest {
  std::string url;            // http or https
  std::string relative_path;  // below the download folder
  std::string md5;            // expected digest, hex; empty: not checked
  int timeout_ms = 60000;     // the whole transfer; below 1: the default
};

// A progress report (received bytes, total bytes or 0, percent) or the final
// report (code, text) of the download of `url`.
struct DownloadReport {
  std::string url;
  bool progress = false;
  int received = 0;
  int total = 0;
  int percent = 0;
  int code = kDownloadOk;
  std::string text;
};

// True for a relative path that stays inside its folder: not empty, not
// absolute, no "..", "." or empty segment and no backslash.
bool IsContainedRelativePath(const std::string& path);

// Downloads files into one folder on worker threads. Reports reach `sink` on
// the GUI thread (the default main context), the final report last; none
// arrives after the manager is gone. A new request for a URL that is still
// loading replaces the old transfer, which then reports nothing more. A file
// appears at its path only complete and, when an MD5 was given, matching.
class DownloadManager {
 public:
  using Sink = std::function<void(const DownloadReport&)>;

  DownloadManager(std::string folder, std::string ca_file, Sink sink);
  ~DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  void Start(const DownloadRequest& request);
  // Ends the transfers of `url` with a kDownloadCancelled report.
  void Cancel(const std::string& url);

  struct Job;
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_DOWNLOAD_MANAGER_H_
