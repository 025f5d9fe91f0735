#ifndef PLATFORM_WEBHOST_BROWSER_HOST_H_
#define PLATFORM_WEBHOST_BROWSER_HOST_H_

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "include/cef_process_message.h"
#include "platform/webhost/browser_window.h"
#include "platform/webhost/qt_window_bridge.h"
#include "platform/webhost/renderer_message_handler.h"
#include "platform/webhost/simple_handler_observer.h"

class CefSimplehandler;

namespace webhost {

// The browser behind one CefSimplehandler: its window, its renderer's
// messages, its notifications and its closing. GUI thread only.
class BrowserHost : public BrowserWindow::Delegate, public RendererMessagePeer {
 public:
  explicit BrowserHost(CefSimplehandler* owner);
  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // A new browser on `url` inside `native_view`.
  void Create(unsigned long native_view,
              int x,
              int y,
              int width,
              int height,
              const std::string& url);
  // Takes a page's new window: a view related to `opener`, shown inside
  // `native_view`. Null when this host has a browser already.
  WebKitWebView* AdoptPopup(WebKitWebView* opener,
                            unsigned long native_view,
                            int width,
                            int height);

  void set_observer(CSimpleHandlerObserver* observer) { observer_ = observer; }
  WebKitWebView* view() const { return window_ ? window_->view() : nullptr; }
  BrowserWindow* window() const { return window_.get(); }
  const std::string& start_url() const { return start_url_; }
  int render_process_id() const { return render_process_id_; }

  void Close(bool force);
  // Releases the browser at once, without a notification.
  void Shutdown();
  bool closing() const { return closing_ || !window_; }
  // The before-close notice has been sent, or the browser was shut down.
  bool closed() const { return closed_; }

  // RendererMessagePeer:
  std::string PageUrl() override;
  void SendToRenderer(CefRefPtr<CefProcessMessage> message) override;
  void Notify(int type, void* data) override;
  void ResizeWindow(int width, int height) override;
  void SetWindowState(WindowState state) override;

 private:
  // BrowserWindow::Delegate:
  void OnTitleChanged(const std::string& title) override;
  void OnUserMessage(WebKitUserMessage* message) override;
  WebKitWebView* OnCreatePopup(WebKitNavigationAction* action) override;
  void OnClose() override;
  bool OnLoadFailed(const std::string& uri, const GError* error) override;
  void OnLoadUnanswered(const std::string& uri, int timeout_ms) override;
  void OnWebProcessTerminated() override;

  void Show(WebKitWebView* view, unsigned long native_view, int x, int y, int width, int height);
  void FinishCloseLater(guint delay_ms);
  static gboolean FinishClose(gpointer self);
  void Later(guint delay_ms, void (BrowserHost::*task)());
  void NotifyResize();
  void ReportFailedLoad(const std::string& uri, const std::string& reason);

  CefSimplehandler* owner_;
  CSimpleHandlerObserver* observer_ = nullptr;
  std::unique_ptr<BrowserWindow> window_;
  std::unique_ptr<RendererMessageHandler> messages_;
  std::unique_ptr<FocusWatch> focus_watch_;
  unsigned long native_view_ = 0;
  std::string start_url_;
  int render_process_id_ = 0;
  bool closing_ = false;
  bool closed_ = false;
  guint close_source_ = 0;
  std::shared_ptr<int> alive_;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_BROWSER_HOST_H_
