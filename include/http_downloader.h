#ifndef INCLUDE_HTTP_DOWNLOADER_H_
#define INCLUDE_HTTP_DOWNLOADER_H_

#include <curl/curl.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

#include "include/http_client.h"
#include "include/package_size.h"

// finished, total KB, received KB, KB per second.
using DownloadProgress = std::function<void(unsigned, unsigned, unsigned, unsigned)>;

struct DownloadOptions {
  TlsSettings tls;
  // The flag file: it exists while a download runs, and deleting it from
  // outside cancels the download.
  std::string flag_path;
  // A body larger than this fails, whether announced or while it arrives.
  curl_off_t max_bytes = kMaxPackageBytes;
  // A transfer that receives less than a byte a second for this long ends.
  long stall_seconds = 60;
};

// Downloads one package into a folder: the body goes to a temporary file
// that is renamed to "package.zip" once the whole body has arrived with a
// 2xx status. Redirects are followed, at most 5.
class HttpDownloader {
 public:
  // Results of Download besides 0 (done) and -1 (failure).
  static constexpr int kCancelled = CURLE_ABORTED_BY_CALLBACK;
  static constexpr int kTooLarge = CURLE_FILESIZE_EXCEEDED;

  explicit HttpDownloader(DownloadOptions options);
  HttpDownloader(const HttpDownloader&) = delete;
  HttpDownloader& operator=(const HttpDownloader&) = delete;

  // 0: the package is at `folder` + "package.zip"; -1: failure; otherwise
  // libcurl's result code: kCancelled when the flag file was deleted,
  // kTooLarge when the body was larger than allowed. `folder` ends with "/".
  int Download(const std::string& url, const std::string& folder, DownloadProgress progress);

 private:
  bool OpenFile();
  bool tag_start();
  void OnTimer();
  void SetUp(CURL* curl, const std::string& url);
  // Runs the transfer until it ends or the flag file is gone.
  CURLcode Transfer(CURL* curl);
  int Finish(CURLcode result, long status);
  void Report(curl_off_t total, curl_off_t received);

  static size_t OnWriteFile(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self,
                        curl_off_t total,
                        curl_off_t received,
                        curl_off_t upload_total,
                        curl_off_t uploaded);

  const DownloadOptions options_;
  time_t start_time_ = 0;
  curl_off_t last_reported_ = 0;
  FILE* file_ = nullptr;
  std::atomic<bool> stop_{false};
  std::string folder_;
  const std::string file_name_ = "package.zip";
  std::string temporary_path_;
  DownloadProgress progress_;
  std::string headers_;
  curl_off_t written_ = 0;
  bool too_large_ = false;
  CURLM* multi_ = nullptr;
};

#endif  // INCLUDE_HTTP_DOWNLOADER_H_
