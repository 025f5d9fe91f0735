/*
 * Drives and inspects other programs' windows through an Xlib connection. Windows are found by
 * process id below the root window, and their ids then go to the queries for title, place and
 * state. Pixels are read from the root window, so they show what is on the screen, including
 * anything that covers a window. Input goes through XTest and is followed by XSync, so the server
 * has handled it before a method returns; what the receiving program does with it still has to be
 * awaited, for which WaitFor polls a condition.
 */
#include "tests/client/x_session.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace client_test {

// Each channel is compared by itself: with tolerance 8, a red of 250 is near 242 but not 241,
// however well green and blue agree.
bool Rgb::Near(const Rgb& other, int tolerance) const {
  return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
         std::abs(b - other.b) <= tolerance;
}

namespace {

// Windows of other programs come and go between two requests; a request
// about one that has gone fails, and the caller sees an empty answer.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

// When the display can't be opened, display_ is null. The other methods use it unchecked, so a
// caller must test ok() first.
XSession::XSession(const std::string& display)
    : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str())) {
  // The handler counts for the whole process, not just this connection. Xlib's default one would
  // end the test program at the first request about a vanished window.
  XSetErrorHandler(IgnoreError);
}

XSession::~XSession() {
  if (display_)
    XCloseDisplay(display_);
}

bool XSession::WindowManagerRuns() const {
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  // Success alone doesn't show that the property is there: for a missing one Xlib also reports
  // Success, with no items. Hence the test for exactly one item.
  const bool runs =
      XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &items, &after, &data) == Success &&
      data && items == 1;
  if (data)
    XFree(data);
  return runs;
}

namespace {

// The process that says it owns the window; 0 when it says nothing.
long WindowPid(Display* display, Window window) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  long pid = 0;
  // Xlib hands out 32-bit property items as an array of long, also where long has 64 bits, so the
  // value is read through unsigned long.
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data && items == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data)
    XFree(data);
  return pid;
}

std::vector<Window> Children(Display* display, Window window) {
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  // Children come bottom-most first, which gives WindowsOf its stacking order. On failure the list
  // stays empty.
  if (XQueryTree(display, window, &root_return, &parent_return, &children, &count))
    found.assign(children, children + count);
  if (children)
    XFree(children);
  return found;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  // IsViewable also needs the ancestors to be mapped; a mapped window inside an unmapped frame
  // doesn't count.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The window of `pid` in a viewable top-level window, looking through a
// window manager's frame (two levels at most).
Window ClientWindowIn(Display* display, Window window, long pid, int depth) {
  // A window that isn't viewable ends the search below it. Starting with depth 2, the top-level
  // window is tested first, then its children at depth 1 and its grandchildren at depth 0; the
  // first match is returned.
  if (!Viewable(display, window))
    return 0;
  if (WindowPid(display, window) == pid)
    return window;
  if (depth == 0)
    return 0;
  for (Window child : Children(display, window))
    if (Window found = ClientWindowIn(display, child, pid, depth - 1))
      return found;
  return 0;
}

}  // namespace

std::vector<XWindow> XSession::WindowsOf(int pid) const {
  std::vector<XWindow> found;
  // Waits until the server has handled what this connection sent earlier, so the tree read next
  // reflects it.
  XSync(display_, False);
  for (Window top : Children(display_, DefaultRootWindow(display_)))
    if (Window window = ClientWindowIn(display_, top, pid, 2))
      found.push_back(window);
  return found;
}

bool XSession::FullScreen(XWindow window) const {
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom full = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  bool result = false;
  // The property is a list of atoms, since a window can have several states at once. Up to 32 of
  // them are read; a missing property leaves the result false.
  if (XGetWindowProperty(display_, window, state, 0, 32, False, XA_ATOM, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < items; ++i)
      result |= atoms[i] == full;
  }
  if (data)
    XFree(data);
  return result;
}

std::string XSession::Title(XWindow window) const {
  const Atom name_atom = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::string title;
  // The length counts 4-byte units, so 1024 reads at most 4096 bytes of title. A name stored with
  // a type other than UTF8_STRING yields no items and thus an empty title.
  if (XGetWindowProperty(display_, window, name_atom, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data)
    title.assign(reinterpret_cast<char*>(data), items);
  if (data)
    XFree(data);
  return title;
}

Rect XSession::Geometry(XWindow window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes))
    return {};
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent, which may be a window manager's frame.
  // Translating the window's own corner (0, 0) gives its place on the root window.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::pair<int, int> XSession::MinimumSize(XWindow window) const {
  XSizeHints hints;
  long supplied = 0;
  // The hints may be present without a minimum size; min_width and min_height mean something only
  // when PMinSize is set.
  if (!XGetWMNormalHints(display_, window, &hints, &supplied) || !(hints.flags & PMinSize))
    return {0, 0};
  return {hints.min_width, hints.min_height};
}

Rgb XSession::Pixel(int x, int y) const {
  // A point outside the screen makes the request fail, and the result is then black, the same as
  // for a black pixel.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image)
    return {};
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x1e90ff becomes 30,
  // 144, 255. This needs a display whose pixels are laid out that way.
  return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
          static_cast<int>(pixel & 0xff)};
}

double XSession::Share(const Rect& area, const Rgb& colour, int tolerance) const {
  // An area that can't be read gives 0 rather than a division by zero. Otherwise 200 matches in an
  // area of 40 x 20 give 200 / 800 = 0.25.
  const std::vector<Rgb> pixels = Pixels(area);
  if (pixels.empty())
    return 0;
  long matching = 0;
  for (const Rgb& seen : pixels)
    matching += seen.Near(colour, tolerance);
  return static_cast<double>(matching) / static_cast<double>(pixels.size());
}

std::vector<Rgb> XSession::Pixels(const Rect& area) const {
  std::vector<Rgb> pixels;
  if (area.width <= 0 || area.height <= 0)
    return pixels;
  // One request fetches the whole area, sparing a round trip to the server for each pixel. The
  // pixel at (x, y) of the area ends up at index y * width + x.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, area.width,
                            area.height, AllPlanes, ZPixmap);
  if (!image)
    return pixels;
  pixels.reserve(static_cast<size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.push_back({static_cast<int>((pixel >> 16) & 0xff),
                        static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)});
    }
  }
  XDestroyImage(image);
  return pixels;
}

void XSession::MovePointer(int x, int y) {
  // Screen -1 stands for the screen the pointer is on now.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSync(display_, False);
  // XSync covers only the server; the pause gives the program under the pointer time to react
  // before the next event.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void XSession::Click(int x, int y) {
  MovePointer(x, y);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void XSession::Drag(int x, int y, int to_x, int to_y) {
  constexpr int kSteps = 10;
  MovePointer(x, y);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Multiplying before dividing makes the last step land exactly on the target: a move from 100 to
  // 107 passes 100, 101, 102 and so on to 107. Each step includes MovePointer's pause, so a drag
  // takes at least half a second.
  for (int step = 1; step <= kSteps; ++step)
    MovePointer(x + (to_x - x) * step / kSteps, y + (to_y - y) * step / kSteps);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void XSession::Key(const char* keysym_name) {
  // The key is pressed without modifiers, so a name such as "A" types what its key gives
  // unshifted. Use Chord to add Shift.
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void XSession::Chord(const std::vector<const char*>& keysym_names) {
  std::vector<KeyCode> codes;
  for (const char* name : keysym_names)
    codes.push_back(XKeysymToKeycode(display_, XStringToKeysym(name)));
  for (KeyCode code : codes)
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
  // For "Alt_L" and "F4" the order is Alt down, F4 down, F4 up, Alt up, so the modifier is held
  // for as long as the key it modifies.
  for (auto code = codes.rbegin(); code != codes.rend(); ++code)
    XTestFakeKeyEvent(display_, *code, False, CurrentTime);
  XSync(display_, False);
}

void XSession::RequestClose(XWindow window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. It is a
  // request: the client decides whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the clock, so it is polled at least once even with a timeout of
  // 0, and once more after the last sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace client_test
