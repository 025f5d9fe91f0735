#include "platform/os/os.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <mutex>

namespace os {

ScreenSize MainMonitorOf(const std::vector<Monitor>& monitors, ScreenSize whole_screen) {
  const Monitor* main = nullptr;
  for (const Monitor& monitor : monitors) {
    if (monitor.width <= 0 || monitor.height <= 0)
      continue;
    if (!main)
      main = &monitor;
    if (monitor.primary) {
      main = &monitor;
      break;
    }
  }
  if (!main)
    return whole_screen;
  ScreenSize size;
  size.width = main->width;
  size.height = main->height;
  return size;
}

namespace {

// The screen's RandR monitors in the server's order; none when the server
// has no RandR 1.5.
std::vector<Monitor> MonitorsOf(Display* display, int screen) {
  std::vector<Monitor> monitors;
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 105)
    return monitors;
  int count = 0;
  XRRMonitorInfo* found = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
  for (int i = 0; found && i < count; ++i)
    monitors.push_back({found[i].width, found[i].height, found[i].primary != 0});
  if (found)
    XRRFreeMonitors(found);
  return monitors;
}

}  // namespace

ScreenSize PrimaryScreenSize() {
  // One connection for the life of the process: opening one per query is slow
  // and fails when the display server is busy accepting other clients.
  static std::mutex mutex;
  static Display* display = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!display)
    display = XOpenDisplay(nullptr);
  if (!display)
    return ScreenSize();
  const int screen = DefaultScreen(display);
  ScreenSize whole;
  whole.width = DisplayWidth(display, screen);
  whole.height = DisplayHeight(display, screen);
  return MainMonitorOf(MonitorsOf(display, screen), whole);
}

}  // namespace os
