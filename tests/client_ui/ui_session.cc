/*
 * Gives the window tests one private X server, one Qt application and a separate X connection for
 * input, all created together on first use. An input function sends fake events over that
 * connection, syncs with the server and runs Qt's event loop, so the application has had time to
 * react when it returns. The waits process events and do not just sleep, because the application
 * lives on the calling thread.
 */
#include "tests/client_ui/ui_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/resources/client_resources.h"
#include "tests/support/own_xvfb.h"

namespace ui_session {
namespace {

struct Session {
  Session() {
    if (server.display().empty()) {
      std::fprintf(stderr, "Xvfb did not start\n");
      std::abort();
    }
    // Both variables have to be set before QApplication is built, as it picks its platform plugin
    // and display then.
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    xdisplay = XOpenDisplay(server.display().c_str());
    // Static, because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "client_ui_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    InitClientResources();
  }

  // Built before the constructor body runs, which needs its display name.
  test_support::OwnXvfb server{1280, 800, {"-noreset"}};
  ::Display* xdisplay = nullptr;
};

// Lives until the process ends: tearing Qt down in static destruction, after
// its own globals, would crash; the server ends with the process.
Session& session() {
  static Session* s = new Session;
  return *s;
}

void Flush() {
  // Xlib buffers requests; XSync sends them and waits until the server has handled them, and
  // Settle then lets Qt take the resulting events.
  XSync(session().xdisplay, False);
  Settle(30);
}

}  // namespace

void Start() {
  session();
}

void* XDisplay() {
  return session().xdisplay;
}

void MovePointer(const QPoint& global) {
  XTestFakeMotionEvent(session().xdisplay, 0, global.x(), global.y(), CurrentTime);
  Flush();
}

void PressLeft() {
  XTestFakeButtonEvent(session().xdisplay, 1, True, CurrentTime);
  Flush();
}

void ReleaseLeft() {
  XTestFakeButtonEvent(session().xdisplay, 1, False, CurrentTime);
  Flush();
}

void Drag(const QPoint& from, const QPoint& to) {
  MovePointer(from);
  PressLeft();
  constexpr int kSteps = 5;
  // Moves a fifth of the way each time: a drag from x = 0 to 100 stops at 20, 40, 60, 80 and 100,
  // so the last move ends on `to` before the release.
  for (int i = 1; i <= kSteps; ++i)
    MovePointer(from + (to - from) * i / kSteps);
  ReleaseLeft();
}

void Click(const QPoint& global) {
  MovePointer(global);
  PressLeft();
  ReleaseLeft();
}

void Key(const char* keysym_name) {
  const KeyCode code = XKeysymToKeycode(session().xdisplay, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(session().xdisplay, code, True, CurrentTime);
  XTestFakeKeyEvent(session().xdisplay, code, False, CurrentTime);
  Flush();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tried before the clock, so one that already holds returns true even with a
  // timeout of 0.
  while (!done()) {
    if (timer.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

void Settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

bool ShowAndWait(QWidget* widget) {
  widget->show();
  bool exposed = QTest::qWaitForWindowExposed(widget, 3000);
  Settle(150);
  return exposed;
}

QImage Grab(const QRect& rect) {
  XSync(session().xdisplay, False);
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace ui_session
