/*
 * Gives the client a plain interface to one embedded browser and passes the work to the
 * BrowserHost it owns. Navigation calls go straight to the WebKit view and do nothing while there
 * is none. The Send functions pack their arguments into process messages and pass through
 * SendProcessMessage, which decides whether the browser can still take them.
 */
#include "platform/process_messages/process_messages.h"
#include "platform/webhost/simple_handler.h"

#include <cmath>

#include "platform/webhost/browser_context.h"
#include "platform/webhost/browser_host.h"

namespace {

constexpr float kMinZoom = 0.25f;
constexpr float kMaxZoom = 5.0f;

// Rounds to the nearest pixel, halves away from zero: 101 at ratio 1.5 is 151.5 and gives 152.
int Scaled(int value, float ratio) {
  return static_cast<int>(std::lround(value * ratio));
}

namespace messages = process_messages;

// A null text is sent as an empty string, so the argument is present in the message either way.
CefRefPtr<CefProcessMessage> TextMessage(const char* name, int index, const char* text) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  message->GetArgumentList()->SetString(index, text ? text : "");
  return message;
}

}  // namespace

CefSimplehandler::CefSimplehandler(void* nativeView,
                                   int x,
                                   int y,
                                   int width,
                                   int height,
                                   const char* url)
    : host_(std::make_unique<webhost::BrowserHost>(this)) {
  host_->Create(reinterpret_cast<unsigned long>(nativeView), x, y, width, height,
                url ? url : "about:blank");
}

// Makes the host without calling Create, so no native parent, bounds or address are given here.
CefSimplehandler::CefSimplehandler() : host_(std::make_unique<webhost::BrowserHost>(this)) {}

CefSimplehandler::~CefSimplehandler() = default;

void CefSimplehandler::RegisterObserver(CSimpleHandlerObserver* observer) {
  host_->set_observer(observer);
}

void* CefSimplehandler::getSimplehandler() {
  return this;
}

void CefSimplehandler::LoadURL(const char* url) {
  if (host_->view() && url)
    webkit_web_view_load_uri(host_->view(), url);
}

// The address serves as the base for relative links in the content. Null or empty falls back to
// about:blank.
void CefSimplehandler::LoadString(const char* content, const char* url) {
  if (host_->view() && content)
    webkit_web_view_load_html(host_->view(), content, url && *url ? url : "about:blank");
}

void CefSimplehandler::Back() {
  if (host_->view())
    webkit_web_view_go_back(host_->view());
}

void CefSimplehandler::Forward() {
  if (host_->view())
    webkit_web_view_go_forward(host_->view());
}

void CefSimplehandler::Reload() {
  if (host_->view())
    webkit_web_view_reload(host_->view());
}

// Unlike Reload, this fetches the page again without using cached data.
void CefSimplehandler::PopupReload() {
  if (host_->view())
    webkit_web_view_reload_bypass_cache(host_->view());
}

void CefSimplehandler::Home() {
  if (host_->view() && !host_->start_url().empty())
    webkit_web_view_load_uri(host_->view(), host_->start_url().c_str());
}

void CefSimplehandler::ClearCache() {
  WebKitWebsiteDataManager* manager = webhost::BrowserContext::Get()->data_manager();
  if (manager) {
    // A time span of 0 covers entries of any age. Only the two cache types are named, so cookies
    // and site storage stay. The clearing is asynchronous and has no callback, so it may still be
    // running on return.
    webkit_website_data_manager_clear(
        manager,
        static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE |
                                            WEBKIT_WEBSITE_DATA_DISK_CACHE),
        0, nullptr, nullptr, nullptr);
  }
}

void CefSimplehandler::setBrowserFocus(bool focus) {
  if (focus && host_->window())
    host_->window()->Focus();
}

DllString CefSimplehandler::currentUrl() {
  DllString url;
  const std::string page = host_->PageUrl();
  // Without a page the record keeps null data and size 0; assigning "" would instead count the
  // terminating NUL and give size 1.
  if (!page.empty())
    url.assign(page.c_str());
  return url;
}

void CefSimplehandler::CloseAllBrowsers(bool force) {
  host_->Close(force);
}

bool CefSimplehandler::IsBrowserClosing() {
  return host_->closing();
}

bool CefSimplehandler::hasBrowser() {
  return host_->window() && !host_->closed();
}

// The engine's own pop-ups (menus, pickers) follow their window by
// themselves; the embedded window follows its parent's size.
void CefSimplehandler::notifyMoveOrResizeStarted() {}

void CefSimplehandler::reposCefBrowser(int x, int y, int width, int height, float ratio) {
  if (!host_->window())
    return;
  // Written as a negation so that NaN is caught along with zero and negative ratios; all of them
  // fall back to 1.
  if (!(ratio > 0))
    ratio = 1;
  webhost::BrowserWindow::SetDeviceScale(ratio);
  // Position and size are both scaled: at ratio 1.25, x 10 becomes 13 (from 12.5) and width 800
  // becomes 1000.
  host_->window()->SetBounds(Scaled(x, ratio), Scaled(y, ratio), Scaled(width, ratio),
                             Scaled(height, ratio));
}

void CefSimplehandler::ZoomPage(int, int, float zoom) {
  // A factor outside 0.25 to 5 is ignored, not clamped: 6 leaves the current zoom as it is. The
  // first two arguments have no effect.
  if (host_->view() && zoom >= kMinZoom && zoom <= kMaxZoom)
    webkit_web_view_set_zoom_level(host_->view(), zoom);
}

// False means the message was dropped: it is null, there is no view yet, or the browser is
// closing. Nothing is queued for later, and the Send functions below ignore the result, so their
// callers do not learn of a drop.
bool CefSimplehandler::SendProcessMessage(CefRefPtr<CefProcessMessage> message) {
  if (!message || !host_->view() || host_->closing())
    return false;
  host_->SendToRenderer(message);
  return true;
}

void CefSimplehandler::SendOpenClass(const char* text, int value) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(messages::open_class::kName);
  message->GetArgumentList()->SetString(messages::open_class::kText, text ? text : "");
  message->GetArgumentList()->SetInt(messages::open_class::kValue, value);
  SendProcessMessage(message);
}

void CefSimplehandler::SendMenuAdvice() {
  SendProcessMessage(CefProcessMessage::Create(messages::menu_advice::kName));
}

void CefSimplehandler::SendPopupUrl(const char* url) {
  SendProcessMessage(TextMessage(messages::popup_url::kName, messages::popup_url::kUrl, url));
}

void CefSimplehandler::SendErrPage(const char* text) {
  SendProcessMessage(
      TextMessage(messages::show_err_page::kName, messages::show_err_page::kText, text));
}

void CefSimplehandler::SendFaceVendor(const char* vendor) {
  SendProcessMessage(
      TextMessage(messages::face_vendor::kName, messages::face_vendor::kVendor, vendor));
}

void CefSimplehandler::SendScMsg(const char* text) {
  SendProcessMessage(TextMessage(messages::sc_msg::kName, messages::sc_msg::kText, text));
}

int CefSimplehandler::renderProcessId() const {
  return host_->render_process_id();
}
