#ifndef CLIENT_CEF_VIEW_IMPLEMENTATION_H_
#define CLIENT_CEF_VIEW_IMPLEMENTATION_H_

#include <QPointer>
#include <QString>

#include "client/cef_view.h"
#include "client/cef_window.h"
#include "platform/webhost/simple_handler.h"
#include "platform/webhost/simple_handler_observer.h"

class PopupWindow;

// The private part of a CefView: the browser host's handler, the native
// window it draws into, and the host's notifications turned into the
// view's signals. Pop-up windows close themselves and are deleted on
// close, so the last one is held through a guarded pointer.
class CefView::Implementation : public CSimpleHandlerObserver {
 public:
  // The main form: size and place from the owner's "default_*" properties.
  Implementation(const QString& url, QWindow* parentWindow, CefView* owner);
  // The pop-up form: a handler waiting for the page's new window.
  Implementation(QWindow* parentWindow, CefView* owner);
  ~Implementation() override;
  Implementation(const Implementation&) = delete;
  Implementation& operator=(const Implementation&) = delete;

  void notify(int type, void* data) override;

  CefSimplehandler* handler() const { return handler_; }
  // Null once released.
  CefWindow* window() const { return window_; }
  void releaseWindow();
  void closePopup();

 private:
  void createWindow(QWindow* parentWindow, int width, int height);
  void openPopup(void* popupInfo);

  CefSimplehandler* handler_ = nullptr;
  QPointer<CefWindow> window_;
  CefView* owner_;
  QPointer<PopupWindow> popup_;
};

#endif  // CLIENT_CEF_VIEW_IMPLEMENTATION_H_
