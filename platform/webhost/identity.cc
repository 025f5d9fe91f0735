/*
 * Answers queries for version, ids, addresses and paths in two forms: CopyOut fills a buffer of
 * the caller, ToDllString returns an owning record. The values come from the host configuration,
 * the OS layer and the browser identity functions.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include <glib.h>

#include "platform/os/os.h"
#include "platform/webhost/browser_identity.h"
#include "platform/webhost/host_config.h"
#include "platform/webhost/webhost_functions.h"

namespace {

void CopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size < 1)
    return;
  // One byte is kept for the NUL: "1.2.34" with size 4 copies 3 bytes and gives "1.2".
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

DllString ToDllString(const std::string& text) {
  DllString result;
  // An empty text stays a null record of size 0; assign would turn it into a lone NUL of size 1.
  if (!text.empty())
    result.assign(text.c_str());
  return result;
}

}  // namespace

void WebHost_GetAppVersion(char* buffer, int size) {
  CopyOut(webhost::CurrentHostConfig().version, buffer, size);
}

void WebHost_GetAppNameID(char* buffer, int size) {
  CopyOut(webhost::CurrentHostConfig().app_id, buffer, size);
}

void WebHost_GetMachineID(char* buffer, int size) {
  CopyOut(webhost::MachineId(), buffer, size);
}

DllString WebHost_GetSysVersion() {
  return ToDllString(os::OsVersion());
}

DllString WebHost_GetBrowserDefaulURL() {
  return ToDllString(webhost::StartUrl());
}

DllString WebHost_GetBrowserUA() {
  return ToDllString(webhost::BrowserUserAgent());
}

DllString WebHost_GetCachePath() {
  const std::string folder = webhost::BrowserDataFolder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  return ToDllString(folder);
}

DllString WebHost_GetAdviceReportUrl() {
  return ToDllString(webhost::CurrentHostConfig().advice_url);
}
