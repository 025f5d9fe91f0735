/*
 * Gives each test a private folder layout for the browser host, runs the GLib main context by hand
 * and collects what the host reports. The constructor fills the settings from the temporary
 * folder, writes the config and then hands the settings over, so an environment has to exist
 * before the host code that depends on them. The X helpers each open and close their own
 * connection and share no state with one another.
 */
#include "tests/webhost/webhost_test_env.h"

#include <glib.h>

#include "tests/support/test_ca.h"

#include <X11/Xlib.h>

namespace webhost_test {

HostEnvironment::HostEnvironment(const std::string& config_json) {
  settings_.resources_dir = dir_.Path("bundle/Contents/Resources");
  settings_.helper_dir = dir_.Path("bundle/Contents/Frameworks/helper");
  settings_.data_home = dir_.Path("data");
  settings_.ca_file = test_support::TestCa::Get().ca_file;
  test_support::WriteFile(settings_.resources_dir + "/config.json", config_json);
  g_mkdir_with_parents(settings_.helper_dir.c_str(), 0700);
  webhost::SetHostSettings(settings_);
}

std::string HostEnvironment::DataFolder(const std::string& ua) const {
  return settings_.data_home + "/" + ua + "/Partitions/quorva";
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  // Monotonic time is in microseconds. Widening before the multiplication keeps timeouts above
  // 2,147,483 ms from overflowing an int.
  const gint64 deadline = g_get_monotonic_time() + gint64{timeout_ms} * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline)
      return false;
    // The iteration does not block, so a condition changed outside the main context is still
    // noticed; the short sleep avoids spinning when nothing was dispatched.
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  return true;
}

void PumpFor(int ms) {
  const gint64 deadline = g_get_monotonic_time() + gint64{ms} * 1000;
  // The extra second keeps the inner timeout behind the condition's own deadline.
  PumpUntil([deadline] { return g_get_monotonic_time() > deadline; }, ms + 1000);
}

unsigned long FocusedXWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  Window window = 0;
  int revert = 0;
  XGetInputFocus(display, &window, &revert);
  XCloseDisplay(display);
  return window;
}

void FocusRootXWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return;
  XSetInputFocus(display, DefaultRootWindow(display), RevertToParent, CurrentTime);
  // Closing the connection also sends the focus request still held in its buffer.
  XCloseDisplay(display);
}

std::pair<int, int> XWindowSize(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return {0, 0};
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  const Status status =
      XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
  XCloseDisplay(display);
  return status ? std::make_pair(static_cast<int>(width), static_cast<int>(height))
                : std::make_pair(0, 0);
}

void RecordingCallback::reportQos(const char* event, const char* msg) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Building a std::string from a null pointer is undefined, so null is stored as empty text.
  qos_.emplace_back(event ? event : "", msg ? msg : "");
}

void RecordingCallback::writeLog(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  logs_.emplace_back(text ? text : "");
}

std::vector<std::pair<std::string, std::string>> RecordingCallback::qos() const {
  // The copy is made under the lock, so callers can walk it while reports keep arriving.
  std::lock_guard<std::mutex> lock(mutex_);
  return qos_;
}

std::vector<std::string> RecordingCallback::logs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logs_;
}

}  // namespace webhost_test
