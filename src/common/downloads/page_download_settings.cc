#include "src/common/downloads/page_download_settings.h"

#include <mutex>

namespace downloads {
namespace {

// Never destroyed: detached workers may still read them while the process
// exits.
std::mutex& SettingsMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

Settings& CurrentSettings() {
  static Settings* settings = new Settings;
  return *settings;
}

}  // namespace

Settings GetSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return CurrentSettings();
}

void SetSettings(const Settings& settings) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  CurrentSettings() = settings;
}

}  // namespace downloads
