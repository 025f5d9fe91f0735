#ifndef CLIENT_CEF_VIEW_IMPLEMENTATION_H_
#define CLIENT_CEF_VIEW_IMPLEMENTATION_H_

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "client/cef_view_events.h"
#include "client/cef_window.h"
#include "platform/webhost/simple_handler.h"
#include "platform/webhost/simple_handler_observer.h"

// The private part of a CefView: the browser host's handler, the native
// window it draws into, and the host's notifications told to the view.
class CefViewImplementation : public CSimpleHandlerObserver {
 public:
  // The main form, at `place`.
  CefViewImplementation(const QString& url,
                        const QRect& place,
                        QWindow* parentWindow,
                        CefViewEvents* view);
  // The pop-up form: a handler waiting for the page's new window.
  CefViewImplementation(QWindow* parentWindow, CefViewEvents* view);
  ~CefViewImplementation() override;
  CefViewImplementation(const CefViewImplementation&) = delete;
  CefViewImplementation& operator=(const CefViewImplementation&) = delete;

  void notify(int type, void* data) override;

  CefSimplehandler* handler() const { return handler_; }
  // Null once released.
  CefWindow* window() const { return window_; }
  void releaseWindow();

 private:
  void createWindow(QWindow* parentWindow, int width, int height);

  CefSimplehandler* handler_ = nullptr;
  QPointer<CefWindow> window_;
  CefViewEvents* view_;
  // The context of the queued resize calls, so none outlives this object.
  QObject queued_calls_;
};

#endif  // CLIENT_CEF_VIEW_IMPLEMENTATION_H_
