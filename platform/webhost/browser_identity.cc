/*
 * Supplies the machine id, user agent and start address, with values from the host configuration
 * taking effect when they are not empty and built-in ones serving otherwise.
 */
#include "platform/webhost/browser_identity.h"

#include <glib.h>
#include <webkit2/webkit2.h>

#include "platform/os/os.h"
#include "platform/webhost/host_config.h"
#include "platform/webhost/host_settings.h"

namespace webhost {

std::string MachineId() {
  const std::string mid = CurrentHostConfig().mid;
  return mid.empty() ? os::MachineId() : mid;
}

// Built here rather than asked of the engine, which needs a display for that,
// while the client asks before it has one.
std::string BrowserUserAgent() {
  gchar* base = g_strdup_printf(
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) "
      "Version/%u.%u Safari/605.1.15",
      webkit_get_major_version(), webkit_get_minor_version());
  std::string agent = base;
  g_free(base);
  const std::string token = CurrentHostConfig().ua;
  if (!token.empty())
    agent += " " + token;
  return agent;
}

// The path is made absolute against the working directory, because g_filename_to_uri in StartUrl
// accepts absolute paths only.
std::string StartPagePath() {
  gchar* path = g_canonicalize_filename(
      (CurrentHostSettings().resources_dir + "/start/index.html").c_str(), nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

std::string StartUrl() {
  const std::string url = CurrentHostConfig().url;
  if (!url.empty())
    return url;
  // Null when the path cannot be converted; the result is then an empty string, and g_free accepts
  // the null.
  gchar* file_url = g_filename_to_uri(StartPagePath().c_str(), nullptr, nullptr);
  std::string result = file_url ? file_url : "";
  g_free(file_url);
  return result;
}

}  // namespace webhost
