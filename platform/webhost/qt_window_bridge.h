#ifndef PLATFORM_WEBHOST_QT_WINDOW_BRIDGE_H_
#define PLATFORM_WEBHOST_QT_WINDOW_BRIDGE_H_

#include <functional>
#include <memory>

namespace webhost {

// The client's Qt windows as the browser host reaches them from the native
// view that it was given. Everything is a no-op without a Qt application or
// without a Qt window of that id. GUI thread only.
enum class WindowState { kMaximized, kMinimized, kNormal };

// The top-level window that holds native view `native_view`.
bool ResizeTopLevel(unsigned long native_view, int width, int height);
bool SetTopLevelState(unsigned long native_view, WindowState state);

// Calls `on_focus` whenever the Qt window of `native_view` gains focus, for as
// long as the returned object lives.
class FocusWatch {
 public:
  virtual ~FocusWatch() = default;
};
std::unique_ptr<FocusWatch> WatchFocus(unsigned long native_view, std::function<void()> on_focus);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_QT_WINDOW_BRIDGE_H_
