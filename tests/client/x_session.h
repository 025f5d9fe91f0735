#ifndef TESTS_CLIENT_X_SESSION_H_
#define TESTS_CLIENT_X_SESSION_H_

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace client_test {

// An X window id (kept free of Xlib's header, whose macros clash with others).
using XWindow = unsigned long;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool Near(const Rgb& other, int tolerance = 8) const;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A connection to an X display, seen the way a person meets the client:
// its mapped windows, their pixels, pointer clicks and keys (XTest), and
// the window manager's close request.
class XSession {
 public:
  // The display named by $DISPLAY when `display` is empty.
  explicit XSession(const std::string& display = "");
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return display_ != nullptr; }
  // A window manager has taken the screen.
  bool WindowManagerRuns() const;

  // Mapped top-level windows of process `pid`, in stacking order (inside
  // the frames of a window manager, when one runs).
  std::vector<XWindow> WindowsOf(int pid) const;
  // The window manager shows the window full screen.
  bool FullScreen(XWindow window) const;
  std::string Title(XWindow window) const;
  // In root coordinates.
  Rect Geometry(XWindow window) const;
  // The minimum size the window asks of a window manager; 0 x 0 when none.
  std::pair<int, int> MinimumSize(XWindow window) const;

  Rgb Pixel(int x, int y) const;
  // Pixels of the area whose colour is within `tolerance` of `colour`,
  // as a share of all of them (0 to 1).
  double Share(const Rect& area, const Rgb& colour, int tolerance = 8) const;
  // The area's pixels row by row; empty when it cannot be read.
  std::vector<Rgb> Pixels(const Rect& area) const;

  void MovePointer(int x, int y);
  void Click(int x, int y);
  // Press at (x, y), move to (to_x, to_y) in steps, release.
  void Drag(int x, int y, int to_x, int to_y);
  void Key(const char* keysym_name);
  // Keys held down together, as "Alt_L" + "F4", released in reverse.
  void Chord(const std::vector<const char*>& keysym_names);
  // What a window manager sends when the user closes the window.
  void RequestClose(XWindow window);

 private:
  _XDisplay* display_;
};

// Polls `done` every 50 ms; false when it did not hold within timeout_ms.
bool WaitFor(const std::function<bool()>& done, int timeout_ms = 15000);

}  // namespace client_test

#endif  // TESTS_CLIENT_X_SESSION_H_
