#ifndef TESTS_WEBHOST_WEBHOST_TEST_ENV_H_
#define TESTS_WEBHOST_WEBHOST_TEST_ENV_H_

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/webhost/interface_callback.h"
#include "platform/webhost/host_settings.h"
#include "tests/support/temp_dir.h"

namespace webhost_test {

// A private install layout for one test: Resources with the given
// config.json, an empty helper folder and a data home, all in a TempDir.
class HostEnvironment {
 public:
  explicit HostEnvironment(
      const std::string& config_json = "{\"version\":\"1.2.3\",\"ua\":\"UA\"}");

  const test_support::TempDir& dir() const { return dir_; }
  const webhost::HostSettings& settings() const { return settings_; }
  // The browser's data folder for the config's "ua".
  std::string DataFolder(const std::string& ua) const;

 private:
  test_support::TempDir dir_;
  webhost::HostSettings settings_;
};

// Serves the default main context until `done` holds; false on timeout.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000);
// Serves the default main context for `ms` milliseconds.
void PumpFor(int ms);

// The X window that has the keyboard focus, asked over a connection of its
// own; moving the focus to the root window.
unsigned long FocusedXWindow();
void FocusRootXWindow();
// Width and height of an X window; 0 x 0 when it is none.
std::pair<int, int> XWindowSize(unsigned long window);

// Records what the browser host reports.
class RecordingCallback : public webhost::IInterfaceCallback {
 public:
  void reportQos(const char* event, const char* msg) override;
  void writeLog(const char* text) override;

  std::vector<std::pair<std::string, std::string>> qos() const;
  std::vector<std::string> logs() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> qos_;
  std::vector<std::string> logs_;
};

}  // namespace webhost_test

#endif  // TESTS_WEBHOST_WEBHOST_TEST_ENV_H_
