#ifndef SRC_COMMON_UTIL_CURL_HTTP_H_
#define SRC_COMMON_UTIL_CURL_HTTP_H_

#include <cstdio>
#include <functional>
#include <string>

// Fetches one URL with an HTTP GET into a file, through a temporary file
// beside the target that replaces the target only when the transfer
// succeeded. One object belongs to one thread at a time; several objects may
// download at once.
class curl_http_downloader {
 public:
  // (total download bytes, downloaded bytes, total upload bytes, uploaded
  // bytes); totals are 0 while unknown. Called on the downloading thread.
  using Progress = std::function<void(double, double, double, double)>;

  struct Options {
    // Trusted certificates instead of the system's; empty for the system's.
    std::string ca_file;
    long connect_timeout_seconds = 30;
    // A transfer slower than this many bytes per second for this long ends
    // with libcurl's time-out code.
    long low_speed_limit_bytes = 1;
    long low_speed_time_seconds = 60;
    // libcurl's trace on standard error.
    bool verbose = false;
  };

  explicit curl_http_downloader(const std::string& label);
  ~curl_http_downloader();
  curl_http_downloader(const curl_http_downloader&) = delete;
  curl_http_downloader& operator=(const curl_http_downloader&) = delete;

  void set_options(const Options& options) { options_ = options; }

  // Fetches `url` (http or https only, redirects too, at most 5) into `path`.
  // 0: done, the target replaced atomically. -1: the temporary file could
  // not be created (nothing fetched), the server answered 400 or more (the
  // body stays in the temporary file), or the final rename failed. 2: no
  // libcurl handle. Otherwise libcurl's result code (e.g. 47 too many
  // redirects, 60 untrusted certificate, 28 stalled, 1 refused protocol).
  // A status other than 200 prints the response headers on standard
  // output, with cookie and authorization values redacted.
  int Download(const std::string& url, const std::string& path, Progress progress);

  // The temporary file of the last Download: target path + Unix seconds +
  // ".downloading", with "-<n>" before the ending when that name was taken.
  const std::string& temporary_path() const { return temp_path_; }

 private:
  int OpenFile();
  int CloseFile();

  FILE* file_ = nullptr;
  std::string label_;
  std::string target_path_;
  std::string temp_path_;
  Progress progress_;
  Options options_;
  // The temporary file that the last Download of this object left behind.
  std::string left_temp_path_;
};

// The header text with the values of Set-Cookie and Authorization lines
// replaced by "[redacted]".
std::string RedactHeaders(const std::string& headers);

#endif  // SRC_COMMON_UTIL_CURL_HTTP_H_
