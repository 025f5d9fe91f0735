#ifndef TESTS_CLIENT_UI_UI_SESSION_H_
#define TESTS_CLIENT_UI_UI_SESSION_H_

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

// Windows tested as a person meets them: a private Xvfb server (so that
// pointer events of parallel tests never mix), the Qt application on it with
// the client's resources, and real pointer input through XTest.
namespace ui_session {

// Starts the server and the application on first use. Environment that must
// reach Qt (QT_SCALE_FACTOR) has to be set before the first call.
void Start();

void MovePointer(const QPoint& global);
void PressLeft();
void ReleaseLeft();
// Press at `from`, move to `to` in steps, release.
void Drag(const QPoint& from, const QPoint& to);
void Click(const QPoint& global);
// Presses and releases the key of an X keysym name ("Tab", "space",
// "Return", "Escape", "a"); it goes where the keyboard focus is.
void Key(const char* keysym_name);

// Runs the event loop until `done` holds or `timeoutMs` passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000);
// Runs the event loop for a while, to let the server and Qt settle.
void Settle(int ms = 100);
// Shows the widget and waits until it is mapped and painted.
bool ShowAndWait(QWidget* widget);

// What the screen shows in `rect` (global, in device pixels).
QImage Grab(const QRect& rect);

// The X display of the private server, for tests that make their own windows.
void* XDisplay();

}  // namespace ui_session

#endif  // TESTS_CLIENT_UI_UI_SESSION_H_
