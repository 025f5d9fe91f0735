/*
 * Runs one embedded web view from its creation to its before-close notice. Create and AdoptPopup
 * both lead to Show, which builds the window and the message handler; after that the window's
 * events arrive as delegate calls, and decoded page messages go on to messages_. Notices such as a
 * new title leave through Notify to the observer. Closing has two stages: the window leaves the
 * client's view at once, and a timer then destroys it and sends the notice. Shutdown skips both
 * the timer and the notice.
 */
#include "platform/webhost/browser_host.h"

#include <algorithm>

#include "platform/cef/wire/process_message_codec.h"
#include "platform/webhost/browser_context.h"
#include "platform/webhost/browser_identity.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/host_config.h"
#include "platform/webhost/host_settings.h"
#include "platform/webhost/load_error_page.h"
#include "platform/webhost/simple_handler.h"

namespace webhost {
namespace {

// A page that does not answer the close request within this time is closed
// all the same.
constexpr guint kCloseFallbackMs = 3000;

void ConfigureView(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_user_agent(settings, BrowserUserAgent().c_str());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
}

// Loads that were stopped on purpose or handed elsewhere, not failures to show the user. A null
// error matches none of these, so it counts as a real failure.
bool IsInterruption(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI);
}

// The host pointer may be read only while `alive` has not expired; the host's destructor releases
// the one strong reference.
struct LaterTask {
  std::weak_ptr<int> alive;
  BrowserHost* host;
  void (BrowserHost::*task)();
};

}  // namespace

BrowserHost::BrowserHost(CefSimplehandler* owner)
    : owner_(owner), alive_(std::make_shared<int>(0)) {
  BrowserContext::Get()->AddHandler(owner_);
}

// The timer and the focus watch hold a bare pointer to this host, so both go before the window
// does. Tasks queued by Later need no removal: they find alive_ expired.
BrowserHost::~BrowserHost() {
  BrowserContext::Get()->RemoveHandler(owner_);
  if (close_source_)
    g_source_remove(close_source_);
  focus_watch_.reset();
  messages_.reset();
  window_.reset();
}

void BrowserHost::Create(unsigned long native_view,
                         int x,
                         int y,
                         int width,
                         int height,
                         const std::string& url) {
  start_url_ = url;
  BrowserContext* context = BrowserContext::Get();
  // start_url_ is kept even here, but window_ stays null, so closing() answers true.
  if (!context->started()) {
    WriteLog("webhost: a browser was asked for before initializeCef");
    return;
  }
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context->web_context(), nullptr));
  ConfigureView(view);
  // Show comes before the load, so that the signal handlers and the message handler are in place
  // for the first load events.
  Show(view, native_view, x, y, width, height);
  webkit_web_view_load_uri(view, url.c_str());
}

// Called on the pop-up's host by the opener's OnCreatePopup. It starts no load, because the engine
// loads the page into the view returned. A size of 0 x 0 becomes 1 x 1.
WebKitWebView* BrowserHost::AdoptPopup(WebKitWebView* opener,
                                       unsigned long native_view,
                                       int width,
                                       int height) {
  if (window_ || closing_)
    return nullptr;
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, nullptr));
  Show(view, native_view, 0, 0, std::max(1, width), std::max(1, height));
  return view;
}

void BrowserHost::Show(WebKitWebView* view,
                       unsigned long native_view,
                       int x,
                       int y,
                       int width,
                       int height) {
  native_view_ = native_view;
  window_ = std::make_unique<BrowserWindow>(view, this);
  messages_ =
      std::make_unique<RendererMessageHandler>(this, BrowserContext::Get()->cookie_manager(),
                                               DownloadFolder(), CurrentHostSettings().ca_file);
  if (!window_->Attach(native_view, x, y, width, height))
    WriteLog("webhost: the native view for the browser is not a window");
  focus_watch_ = WatchFocus(native_view, [this] {
    if (window_)
      window_->Focus();
  });
  // Sent from a later turn of the main loop, so Create or AdoptPopup has returned before the
  // observer hears of it.
  Later(0, &BrowserHost::NotifyResize);
}

// Only the first call acts; a later one, forced or not, returns at once. Without a window there is
// no page to ask, yet the notice still goes out through the timer.
void BrowserHost::Close(bool force) {
  if (closing_ || closed_)
    return;
  closing_ = true;
  focus_watch_.reset();
  if (!window_) {
    FinishCloseLater(0);
    return;
  }
  // Must precede try_close, which can raise the before-unload question that this flag answers.
  window_->set_closing(true);
  window_->Detach();
  if (force) {
    FinishCloseLater(0);
    return;
  }
  // The engine may agree to close inside try_close; that completion must
  // replace the fallback, not the other way round.
  FinishCloseLater(kCloseFallbackMs);
  webkit_web_view_try_close(window_->view());
}

void BrowserHost::Shutdown() {
  if (close_source_)
    g_source_remove(close_source_);
  close_source_ = 0;
  closing_ = true;
  closed_ = true;
  focus_watch_.reset();
  messages_.reset();
  window_.reset();
}

// Keeps at most one timer, the newest. If the page agrees 200 ms after Close(false), OnClose
// replaces the 3000 ms fallback with a delay of 0, and the browser ends then.
void BrowserHost::FinishCloseLater(guint delay_ms) {
  if (close_source_)
    g_source_remove(close_source_);
  close_source_ = g_timeout_add(delay_ms, FinishClose, this);
}

gboolean BrowserHost::FinishClose(gpointer self) {
  auto* host = static_cast<BrowserHost*>(self);
  // GLib drops the source when this returns, so the id is forgotten first; otherwise the
  // destructor would remove a source that no longer exists.
  host->close_source_ = 0;
  host->closed_ = true;
  host->messages_.reset();
  host->window_.reset();
  // Comes last because the observer may delete the host in response; no member is read after it.
  host->Notify(kNotifyBeforeClose, nullptr);
  return G_SOURCE_REMOVE;
}

// The destroy notify frees the task whether or not it ran. A host deleted in the meantime turns
// the call into a no-op.
void BrowserHost::Later(guint delay_ms, void (BrowserHost::*task)()) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, delay_ms,
      [](gpointer data) -> gboolean {
        auto* later = static_cast<LaterTask*>(data);
        if (!later->alive.expired())
          (later->host->*later->task)();
        return G_SOURCE_REMOVE;
      },
      new LaterTask{alive_, this, task},
      [](gpointer data) { delete static_cast<LaterTask*>(data); });
}

void BrowserHost::NotifyResize() {
  if (window_)
    Notify(kNotifyResize, nullptr);
}

std::string BrowserHost::PageUrl() {
  const gchar* uri = view() ? webkit_web_view_get_uri(view()) : nullptr;
  return uri ? uri : "";
}

void BrowserHost::SendToRenderer(CefRefPtr<CefProcessMessage> message) {
  if (!view() || closed_)
    return;
  webkit_web_view_send_message_to_page(
      view(),
      webkit_user_message_new(message->GetName().c_str(),
                              cef_wire::EncodeArguments(message->GetArgumentList())),
      nullptr, nullptr, nullptr);
}

// For kNotifyRenderProcessId, `data` must point to an int. It is stored before the observer is
// called, so render_process_id() already gives the new value there.
void BrowserHost::Notify(int type, void* data) {
  if (type == kNotifyRenderProcessId)
    render_process_id_ = *static_cast<int*>(data);
  if (observer_)
    observer_->notify(type, data);
}

void BrowserHost::ResizeWindow(int width, int height) {
  ResizeTopLevel(native_view_, width, height);
}

void BrowserHost::SetWindowState(WindowState state) {
  SetTopLevelState(native_view_, state);
}

void BrowserHost::OnTitleChanged(const std::string& title) {
  // The text lives only for the duration of the call, so an observer must copy what it keeps.
  Notify(kNotifyTitleChanged, const_cast<char*>(title.c_str()));
}

void BrowserHost::OnUserMessage(WebKitUserMessage* message) {
  const char* name = webkit_user_message_get_name(message);
  std::string error;
  CefRefPtr<CefProcessMessage> decoded = cef_wire::DecodeMessage(
      name ? name : "", webkit_user_message_get_parameters(message), &error);
  if (!decoded) {
    WriteLog(std::string("webhost: malformed message ") + (name ? name : "") + ": " + error);
    return;
  }
  if (messages_ && !messages_->OnMessage(decoded))
    WriteLog(std::string("webhost: unknown message ") + decoded->GetName().ToString());
}

// A page's new window goes to the pop-up handler that the observer names;
// without one the page hears of the address instead.
WebKitWebView* BrowserHost::OnCreatePopup(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string url = request ? webkit_uri_request_get_uri(request) : "";
  PopupWindowInfo info;
  Notify(kNotifyPopup, &info);
  WebKitWebView* popup = nullptr;
  // The observer fills in `info` during Notify. Its handler is an untyped pointer, so it is looked
  // up among the live handlers before the cast. AdoptPopup may still refuse, and then the address
  // is sent as well.
  if (info.handler && info.handler != owner_ &&
      BrowserContext::Get()->IsLiveHandler(info.handler)) {
    popup = static_cast<CefSimplehandler*>(info.handler)
                ->host()
                ->AdoptPopup(view(), reinterpret_cast<unsigned long>(info.native_view), info.width,
                             info.height);
  }
  if (!popup)
    owner_->SendPopupUrl(url.c_str());
  return popup;
}

// Reached after try_close and also when a page closes itself. The view is still emitting its
// signal here, so its destruction is left to the timer.
void BrowserHost::OnClose() {
  if (closed_)
    return;
  closing_ = true;
  focus_watch_.reset();
  if (window_)
    window_->Detach();
  FinishCloseLater(0);
}

bool BrowserHost::OnLoadFailed(const std::string& uri, const GError* error) {
  if (IsInterruption(error))
    return false;
  ReportFailedLoad(uri, error ? error->message : "");
  return true;
}

// The stop ends the load as cancelled, which is no failure of its own.
void BrowserHost::OnLoadUnanswered(const std::string& uri, int timeout_ms) {
  webkit_web_view_stop_loading(view());
  ReportFailedLoad(uri, NoAnswerReason(timeout_ms));
}

// The page hears of a failed main-frame load and keeps its document, when it
// has one; otherwise the host's own page tells the user and offers a reload.
void BrowserHost::ReportFailedLoad(const std::string& uri, const std::string& reason) {
  WriteLog("webhost: load failed " + uri + ": " + reason);
  owner_->SendErrPage(uri.c_str());
  // The second test matters on a failed reload: the host's error page has itself been committed by
  // then, and must be replaced by one with the new reason.
  if (window_ && (!window_->has_committed_page() || window_->shows_page_of_its_own()))
    window_->ShowPageOfItsOwn(LoadErrorPage(uri, reason), uri);
}

// The window and its view stay; 0 stands until a renderer reports its process id again.
void BrowserHost::OnWebProcessTerminated() {
  WriteLog("webhost: the renderer of " + PageUrl() + " ended");
  render_process_id_ = 0;
}

}  // namespace webhost
