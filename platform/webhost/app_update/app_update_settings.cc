/*
 * Works out the updater's settings from the running executable's location and the host
 * configuration. DefaultAppUpdateSettings gathers the values, CheckUrlFor builds the check
 * address, and UpdaterWorkFolder derives a folder from the updater's program path. The path work
 * is on the text alone, so symbolic links are not resolved by it.
 */
#include "platform/webhost/app_update/app_update_settings.h"

#include <glib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/os/os.h"
#include "platform/update_relay/updater_client.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/host_config.h"
#include "platform/webhost/host_settings.h"

namespace webhost {
namespace {

namespace fs = std::filesystem;

constexpr char kDefaultCheckPath[] = "/update/check";

// Everything but unreserved characters is percent-encoded, non-ASCII bytes included, so "1.0 b&c"
// becomes "1.0%20b%26c" and cannot add a parameter of its own. GLib allocates the text, hence the
// copy and g_free.
std::string Escaped(const std::string& text) {
  char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result(escaped);
  g_free(escaped);
  return result;
}

std::string OwnExecutable() {
  char path[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length; a failure
  // (-1) gives an empty path.
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Contents/MacOS -> the bundle two levels up.
std::string BundleOfExecutableDir(const std::string& macos_dir) {
  std::string bundle = (fs::path(macos_dir) / ".." / "..").lexically_normal().string();
  // Normalizing "/opt/A.app/Contents/MacOS/../.." leaves "/opt/A.app/" with its slash, which is
  // cut here; the size test keeps a bare "/".
  while (bundle.size() > 1 && bundle.back() == '/')
    bundle.pop_back();
  return bundle;
}

}  // namespace

AppUpdateSettings DefaultAppUpdateSettings() {
  const HostConfig config = CurrentHostConfig();
  AppUpdateSettings settings;
  settings.app_bundle = BundleOfExecutableDir(os::ExecutableDir());
  settings.version = config.version;
  settings.check_url = CheckUrlFor(config.update_host, config.version, config.channel_id);
  settings.ca_file = CurrentHostSettings().ca_file;
  // Taken now: an install may replace the file behind the running program.
  const std::string executable = OwnExecutable();
  if (!executable.empty())
    settings.restart_command = {executable};
  settings.quit_client = [] { CCefManager::getInstance()->closeClient(); };
  return settings;
}

std::string CheckUrlFor(const std::string& update_host,
                        const std::string& version,
                        const std::string& channel) {
  if (update_host.empty())
    return std::string();
  std::string url = update_host.rfind("https://", 0) == 0
                        ? update_host
                        : "https://" + update_host + kDefaultCheckPath;
  // A configured URL may bring its own query: "?a=1" goes on with "&version=", while a URL without
  // one gets "?version=".
  url += url.find('?') == std::string::npos ? "?" : "&";
  return url + "version=" + Escaped(version) + "&channel=" + Escaped(channel);
}

std::string UpdaterWorkFolder(const std::string& updater_program) {
  // <work>/updater.app/Contents/MacOS/updater
  fs::path bundle = fs::path(updater_program).parent_path().parent_path().parent_path();
  // For "/w/updater.app/Contents/MacOS/updater" the bundle is "/w/updater.app" and the result
  // "/w/".
  return bundle.parent_path().string() + "/";
}

}  // namespace webhost
