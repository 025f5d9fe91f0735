#ifndef CLIENT_CEF_VIEW_EVENTS_H_
#define CLIENT_CEF_VIEW_EVENTS_H_

#include <QString>

// What a browser view is told of its browser, on the GUI thread.
class CefViewEvents {
 public:
  virtual void renderProcessCreated(int id) = 0;
  virtual void titleChanged(const QString& title) = 0;
  virtual void snapshotAsked() = 0;
  // The browser host needs the filled pop-up record when this returns.
  virtual void popupAsked(void* popupInfo) = 0;
  virtual void beforeClose() = 0;
  // The native window was exposed or resized; a turn of the event loop
  // later, and never once the browser part is gone.
  virtual void windowResized() = 0;

 protected:
  ~CefViewEvents() = default;
};

#endif  // CLIENT_CEF_VIEW_EVENTS_H_
