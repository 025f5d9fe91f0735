/*
 * Keeps one process-wide settings record behind a mutex. The first read fills it with defaults
 * built from the executable's folder, unless SetHostSettings has stored a record before; later
 * reads get a copy.
 */
#include "platform/webhost/host_settings.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "platform/net/environment_setting.h"
#include "platform/os/os.h"

namespace webhost {
namespace {

std::mutex g_mutex;
bool g_set = false;
HostSettings g_settings;

}  // namespace

HostSettings DefaultHostSettings() {
  const std::string macos_dir = os::ExecutableDir();
  HostSettings settings;
  settings.resources_dir = macos_dir + "/../Resources";
  settings.helper_dir = macos_dir + "/../Frameworks/QUORVAT Helper.app/Contents/MacOS";
  settings.data_home = os::DataHome();
  // The field's initial 30000 goes in as the fallback. The long is capped before the cast, so
  // 3000000000 gives 2147483647 instead of wrapping.
  settings.load_answer_ms = static_cast<int>(std::min<long>(
      net::PositiveSetting("QUORVAT_LOAD_ANSWER_MS", settings.load_answer_ms), INT_MAX));
  return settings;
}

HostSettings CurrentHostSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_set) {
    g_settings = DefaultHostSettings();
    g_set = true;
  }
  return g_settings;
}

void SetHostSettings(const HostSettings& settings) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_settings = settings;
  g_set = true;
}

}  // namespace webhost
