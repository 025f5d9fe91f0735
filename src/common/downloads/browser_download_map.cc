/*
 * Keeps the pending downloads in one map without a lock, so these functions rely on their callers
 * sharing one thread.
 */
#include "src/common/downloads/browser_download_map.h"

#include <map>

namespace downloads {
namespace {

std::map<std::string, BrowserDownload> download_map_;

}  // namespace

void FileBrowserDownload(const std::string& url, const BrowserDownload& entry) {
  download_map_[url] = entry;
}

bool FindBrowserDownload(const std::string& url, BrowserDownload* entry) {
  auto it = download_map_.find(url);
  if (it == download_map_.end())
    return false;
  *entry = it->second;
  return true;
}

bool FindBrowserDownloadUrl(int id, std::string* url) {
  // A linear scan, as the map is sorted by URL and not by id; if two entries shared an id, the URL
  // that sorts first would be returned.
  for (const auto& pending : download_map_) {
    if (std::get<0>(pending.second) == id) {
      *url = pending.first;
      return true;
    }
  }
  return false;
}

void EraseBrowserDownload(const std::string& url) {
  download_map_.erase(url);
}

}  // namespace downloads
