#include "platform/os/os.h"

#include <X11/Xlib.h>

#include <mutex>

namespace os {

ScreenSize PrimaryScreenSize() {
  // One connection for the life of the process: opening one per query is slow
  // and fails when the display server is busy accepting other clients.
  static std::mutex mutex;
  static Display* display = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!display)
    display = XOpenDisplay(nullptr);
  ScreenSize size;
  if (!display)
    return size;
  int screen = DefaultScreen(display);
  size.width = DisplayWidth(display, screen);
  size.height = DisplayHeight(display, screen);
  return size;
}

}  // namespace os
