#include "platform/os/os.h"

#include <X11/Xlib.h>

namespace os {

ScreenSize PrimaryScreenSize() {
  ScreenSize size;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return size;
  int screen = DefaultScreen(display);
  size.width = DisplayWidth(display, screen);
  size.height = DisplayHeight(display, screen);
  XCloseDisplay(display);
  return size;
}

}  // namespace os
