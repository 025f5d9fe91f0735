#ifndef SRC_COMMON_DOWNLOADS_BROWSER_DOWNLOAD_OPTIONS_H_
#define SRC_COMMON_DOWNLOADS_BROWSER_DOWNLOAD_OPTIONS_H_

#include <string>

#include "include/cef_v8.h"

namespace downloads {

// The options object of "downloadFile". A value of another type than the
// key's reads as "" or 0.
struct DownloadFileOptions {
  std::string url;
  // From "path", or "stickers/<stickerName>.zip"; the later key wins.
  std::string relative_path;
  std::string md5;
  int timeout_ms = 60000;
};

// Reads the object's own keys in their order; other keys are ignored.
DownloadFileOptions ReadDownloadFileOptions(CefRefPtr<CefV8Value> object);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_BROWSER_DOWNLOAD_OPTIONS_H_
