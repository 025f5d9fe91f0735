#ifndef SRC_COMMON_DOWNLOADS_BROWSER_DOWNLOAD_MAP_H_
#define SRC_COMMON_DOWNLOADS_BROWSER_DOWNLOAD_MAP_H_

#include <string>
#include <tuple>

#include "include/cef_v8.h"

// Downloads run by the browser process for the page, keyed by URL: (download
// id, progress function, result function, context). Renderer thread only.
namespace downloads {

typedef std::tuple<int, CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value>, CefRefPtr<CefV8Context>>
    BrowserDownload;

// Files the entry, replacing any earlier one of that URL.
void FileBrowserDownload(const std::string& url, const BrowserDownload& entry);
// The pending entry of the URL; false when there is none.
bool FindBrowserDownload(const std::string& url, BrowserDownload* entry);
// The URL of the pending entry with that id; false when there is none.
bool FindBrowserDownloadUrl(int id, std::string* url);
void EraseBrowserDownload(const std::string& url);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_BROWSER_DOWNLOAD_MAP_H_
