/*
 * Finds the client's Qt window from a native view id, then resizes it, changes its state or
 * watches its focus. TopLevelWidget climbs from the window that FindWindow matched to the
 * outermost one and looks up its widget for the two setters, while WatchFocus stays with the
 * matched window itself.
 */
#include "platform/webhost/qt_window_bridge.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace webhost {
namespace {

constexpr int kLargestSide = 16384;

QWindow* FindWindow(unsigned long native_view) {
  // The cast fails without an application object and also for a plain QCoreApplication, which has
  // no windows.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || native_view == 0)
    return nullptr;
  for (QWindow* window : QGuiApplication::allWindows()) {
    // winId creates the native window if there is none yet, so the handle is tested first and the
    // search has no such side effect.
    if (window->handle() && window->winId() == native_view)
      return window;
  }
  return nullptr;
}

// The widget of the top-level window, so that Qt's own state follows.
QWidget* TopLevelWidget(unsigned long native_view) {
  QWindow* window = FindWindow(native_view);
  if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  QWindow* top = window;
  while (top->parent())
    top = top->parent();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == top)
      return widget;
  }
  return nullptr;
}

class FocusFilter : public QObject, public FocusWatch {
 public:
  FocusFilter(QWindow* window, std::function<void()> on_focus)
      : window_(window), on_focus_(std::move(on_focus)) {
    window_->installEventFilter(this);
  }
  ~FocusFilter() override {
    // The QPointer turns null if the window is destroyed first, so the filter is removed only from
    // a window that still exists.
    if (window_)
      window_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn)
      on_focus_();
    // The base class returns false, so the window still receives the focus event.
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWindow> window_;
  std::function<void()> on_focus_;
};

}  // namespace

bool ResizeTopLevel(unsigned long native_view, int width, int height) {
  QWidget* top = TopLevelWidget(native_view);
  if (!top || width <= 0 || height <= 0)
    return false;
  // Caps each side separately: 20000 by 900 becomes 16384 by 900.
  top->resize(std::min(width, kLargestSide), std::min(height, kLargestSide));
  return true;
}

bool SetTopLevelState(unsigned long native_view, WindowState state) {
  QWidget* top = TopLevelWidget(native_view);
  if (!top)
    return false;
  switch (state) {
    case WindowState::kMaximized:
      top->showMaximized();
      break;
    case WindowState::kMinimized:
      top->showMinimized();
      break;
    case WindowState::kNormal:
      top->showNormal();
      break;
  }
  return true;
}

std::unique_ptr<FocusWatch> WatchFocus(unsigned long native_view, std::function<void()> on_focus) {
  QWindow* window = FindWindow(native_view);
  if (!window)
    return nullptr;
  return std::make_unique<FocusFilter>(window, std::move(on_focus));
}

}  // namespace webhost
