#ifndef PLATFORM_WEBHOST_RENDERER_MESSAGE_HANDLER_H_
#define PLATFORM_WEBHOST_RENDERER_MESSAGE_HANDLER_H_

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "include/cef_process_message.h"
#include "platform/webhost/download_manager.h"
#include "platform/webhost/qt_window_bridge.h"

namespace webhost {

// What a browser offers to the handler of its renderer's messages.
class RendererMessagePeer {
 public:
  // The address of the page that sent the messages.
  virtual std::string PageUrl() = 0;
  virtual void SendToRenderer(CefRefPtr<CefProcessMessage> message) = 0;
  // An observer notification (webhost::BrowserNotify) on the GUI thread.
  virtual void Notify(int type, void* data) = 0;
  virtual void ResizeWindow(int width, int height) = 0;
  virtual void SetWindowState(WindowState state) = 0;

 protected:
  ~RendererMessagePeer() = default;
};

// The browser side of every message that a renderer sends. The renderer is
// not trusted: arguments of the wrong type read as 0, false or "", cookie
// texts must fit a Cookie header, downloads go only to http(s) addresses and
// only into the download folder. GUI thread only; answers that come later
// (cookies, downloads) are dropped once the handler is gone.
class RendererMessageHandler {
 public:
  RendererMessageHandler(RendererMessagePeer* peer,
                         WebKitCookieManager* cookies,
                         const std::string& download_folder,
                         const std::string& ca_file);
  ~RendererMessageHandler();
  RendererMessageHandler(const RendererMessageHandler&) = delete;
  RendererMessageHandler& operator=(const RendererMessageHandler&) = delete;

  // False for a name that is not a renderer message.
  bool OnMessage(CefRefPtr<CefProcessMessage> message);

 private:
  using Handler = void (RendererMessageHandler::*)(CefRefPtr<CefProcessMessage> message);
  struct Route {
    const char* name;
    Handler handler;
  };
  static const Route kRoutes[];

  void OnSetCookie(CefRefPtr<CefProcessMessage> message);
  void OnGetCookie(CefRefPtr<CefProcessMessage> message);
  void OnClearCookie(CefRefPtr<CefProcessMessage> message);
  void OnRenderProcessCreated(CefRefPtr<CefProcessMessage> message);
  void OnUpdateMessage(CefRefPtr<CefProcessMessage> message);
  void OnSetWinSize(CefRefPtr<CefProcessMessage> message);
  void OnLogToFile(CefRefPtr<CefProcessMessage> message);
  void OnLogToServer(CefRefPtr<CefProcessMessage> message);
  void OnSetWindowTitle(CefRefPtr<CefProcessMessage> message);
  void OnMaximize(CefRefPtr<CefProcessMessage> message);
  void OnMinimize(CefRefPtr<CefProcessMessage> message);
  void OnRestore(CefRefPtr<CefProcessMessage> message);
  void OnDownloadFile(CefRefPtr<CefProcessMessage> message);
  void OnDownloadCancel(CefRefPtr<CefProcessMessage> message);
  void OnOpenSnapshot(CefRefPtr<CefProcessMessage> message);
  // Messages the host only writes into the client's log.
  void OnLogOnly(CefRefPtr<CefProcessMessage> message);
  void OnDownloadReport(const DownloadReport& report);

  RendererMessagePeer* peer_;
  WebKitCookieManager* cookies_;
  std::shared_ptr<int> alive_;
  DownloadManager downloads_;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_RENDERER_MESSAGE_HANDLER_H_
