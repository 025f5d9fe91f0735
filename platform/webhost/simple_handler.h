#ifndef PLATFORM_WEBHOST_SIMPLE_HANDLER_H_
#define PLATFORM_WEBHOST_SIMPLE_HANDLER_H_

#include <memory>

#include "include/cef_process_message.h"
#include "platform/webhost/dll_string.h"
#include "platform/webhost/simple_handler_observer.h"

namespace webhost {
class BrowserHost;
}

// One browser shown inside a native X11 view of the client. Notifications
// reach the registered observer on the GUI thread. GUI thread only; needs
// CCefManager initialised (without it the handler has no browser).
class CefSimplehandler {
 public:
  // A browser on `url` at (x, y) with the given size inside `nativeView`.
  CefSimplehandler(void* nativeView, int x, int y, int width, int height, const char* url);
  // A pop-up handler: it gets its browser when a page's new window is
  // handed to it through the pop-up notification's record.
  CefSimplehandler();
  virtual ~CefSimplehandler();
  CefSimplehandler(const CefSimplehandler&) = delete;
  CefSimplehandler& operator=(const CefSimplehandler&) = delete;

  // nullptr before the observer goes away.
  void RegisterObserver(CSimpleHandlerObserver* observer);
  // The value to put into PopupWindowInfo::handler.
  void* getSimplehandler();

  void LoadURL(const char* url);
  void LoadString(const char* content, const char* url);
  void Back();
  void Forward();
  void Reload();
  // Reloads bypassing the cache.
  void PopupReload();
  // Back to the address the browser started with.
  void Home();
  void ClearCache();
  void setBrowserFocus(bool focus = true);
  DllString currentUrl();

  // Closes the browser; completes later with notification 999. The native
  // view may be destroyed as soon as this returns.
  void CloseAllBrowsers(bool force);
  // True while closing, once closed, and while there is no browser.
  bool IsBrowserClosing();
  // A browser was made and its before-close notice is still to come; false
  // for a handler that never got one (the engine did not start, a pop-up
  // handler no page took).
  bool hasBrowser();
  void notifyMoveOrResizeStarted();
  // Position and size in the native view's units; ratio: its device pixel
  // ratio, at which the page is drawn (rounded to a whole scale, one for
  // every browser of the process; the zoom stays as it is).
  void reposCefBrowser(int x, int y, int width, int height, float ratio);
  // Sets the page zoom (0.25 to 5); the size is the view's.
  void ZoomPage(int width, int height, float zoom);

  // Messages to the page's renderer.
  bool SendProcessMessage(CefRefPtr<CefProcessMessage> message);
  void SendOpenClass(const char* text, int value);
  void SendMenuAdvice();
  void SendPopupUrl(const char* url);
  void SendErrPage(const char* text);
  void SendFaceVendor(const char* vendor);
  void SendScMsg(const char* text);

  // The renderer's process id as it reported it; 0 before.
  int renderProcessId() const;

  webhost::BrowserHost* host() const { return host_.get(); }

 private:
  std::unique_ptr<webhost::BrowserHost> host_;
};

#endif  // PLATFORM_WEBHOST_SIMPLE_HANDLER_H_
