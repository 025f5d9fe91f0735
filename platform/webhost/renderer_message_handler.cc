/*
 * Receives each renderer message by name, looks it up in a route table and runs the matching
 * member function. The handlers turn the arguments into cookie operations, downloads, log lines,
 * update requests, or window changes and notifications that go through the peer. Answers travel
 * back as process messages, and those to cookie requests repeat the request's name and id. Cookie
 * and update answers may arrive after the handler has gone, so their callbacks hold a weak
 * reference to a shared token and check it before touching the handler.
 */
#include "platform/webhost/renderer_message_handler.h"

#include "include/cef_values.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/cookie_store.h"
#include "platform/process_messages/process_messages.h"
#include "platform/webhost/simple_handler_observer.h"
#include "platform/webhost/update_messages.h"

namespace webhost {
namespace {

namespace messages = process_messages;

// Starts a reply that carries the id of its request, so that the renderer can match the two when
// several requests are pending.
CefRefPtr<CefProcessMessage> MessageWithId(const char* name, int id) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  message->GetArgumentList()->SetInt(messages::kRequestId, id);
  return message;
}

// Writes the name and then the arguments, separated by spaces. An argument that is not a string
// reads as empty and leaves just its space in the line.
void LogMessage(const std::string& name, CefRefPtr<CefListValue> args) {
  std::string line = "webhost: " + name;
  for (size_t i = 0; i < args->GetSize(); ++i)
    line += " " + args->GetString(i).ToString();
  WriteLog(line);
}

}  // namespace

// The download sink can use plain `this` because the manager delivers no report after its own end.
// downloads_ is declared last and therefore destroyed first, while peer_ is still there; keep that
// order.
RendererMessageHandler::RendererMessageHandler(RendererMessagePeer* peer,
                                               WebKitCookieManager* cookies,
                                               const std::string& download_folder,
                                               const std::string& ca_file)
    : peer_(peer),
      cookies_(cookies),
      alive_(std::make_shared<int>(0)),
      downloads_(download_folder, ca_file, [this](const DownloadReport& report) {
        OnDownloadReport(report);
      }) {}

RendererMessageHandler::~RendererMessageHandler() = default;

// Maps message names to handlers. Several names may share a handler, which then reads the name
// from the message itself. A message without an entry here makes OnMessage return false.
const RendererMessageHandler::Route RendererMessageHandler::kRoutes[] = {
    {messages::set_cookie::kName, &RendererMessageHandler::OnSetCookie},
    {messages::get_cookie::kName, &RendererMessageHandler::OnGetCookie},
    {messages::clear_cookie::kName, &RendererMessageHandler::OnClearCookie},
    {messages::render_process_created::kName, &RendererMessageHandler::OnRenderProcessCreated},
    {messages::update_download::kName, &RendererMessageHandler::OnUpdateMessage},
    {messages::update_install::kName, &RendererMessageHandler::OnUpdateMessage},
    {messages::update_exit::kName, &RendererMessageHandler::OnUpdateMessage},
    {messages::set_win_size::kName, &RendererMessageHandler::OnSetWinSize},
    {messages::log_to_file::kName, &RendererMessageHandler::OnLogToFile},
    {messages::log_to_server::kName, &RendererMessageHandler::OnLogToServer},
    {messages::set_window_title::kName, &RendererMessageHandler::OnSetWindowTitle},
    {messages::maximize::kName, &RendererMessageHandler::OnMaximize},
    {messages::minimize::kName, &RendererMessageHandler::OnMinimize},
    {messages::restore::kName, &RendererMessageHandler::OnRestore},
    {messages::download_file::kName, &RendererMessageHandler::OnDownloadFile},
    {messages::download_cancel::kName, &RendererMessageHandler::OnDownloadCancel},
    {messages::open_snapshot::kName, &RendererMessageHandler::OnOpenSnapshot},
    {messages::on_page_change::kName, &RendererMessageHandler::OnLogOnly},
    {messages::set_student_id::kName, &RendererMessageHandler::OnLogOnly},
    {messages::crash_flash::kName, &RendererMessageHandler::OnLogOnly},
    {messages::set_current_device::kName, &RendererMessageHandler::OnLogOnly},
};

// A linear search by exact name; the first match wins. True means that a handler ran, not that its
// operation succeeded.
bool RendererMessageHandler::OnMessage(CefRefPtr<CefProcessMessage> message) {
  const std::string name = message->GetName();
  for (const Route& route : kRoutes) {
    if (name == route.name) {
      (this->*route.handler)(message);
      return true;
    }
  }
  return false;
}

void RendererMessageHandler::OnSetCookie(CefRefPtr<CefProcessMessage> message) {
  namespace layout = messages::set_cookie;
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  const int id = args->GetInt(layout::kId);
  const std::string name = args->GetString(layout::kCookie);
  const std::string value = args->GetString(layout::kValue);
  // An age that is missing or not an integer becomes 0, and the cookie store takes anything below
  // 1 as a session cookie.
  const int max_age =
      args->GetType(layout::kMaxAge) == VTYPE_INT ? args->GetInt(layout::kMaxAge) : 0;
  // The value behind alive_ has no meaning; only its lifetime counts. The handler holds the sole
  // lasting reference, so the weak one expires with it, and the callback must test that before it
  // uses `this`.
  std::weak_ptr<int> alive = alive_;
  // The site is worked out now, from the page that is current when the message arrives, so a
  // navigation before the answer does not move the cookie to another site.
  SetCookie(cookies_, CookieSiteFor(peer_->PageUrl()), name, value, max_age,
            [this, alive, id, name](bool stored) {
              if (alive.expired())
                return;
              // A refusal is only logged. The reply goes out in both cases and holds just the id,
              // so it tells the renderer that the request is finished, not that the cookie was
              // stored.
              if (!stored)
                WriteLog("webhost: cookie refused: " + name);
              peer_->SendToRenderer(MessageWithId(layout::kName, id));
            });
}

void RendererMessageHandler::OnGetCookie(CefRefPtr<CefProcessMessage> message) {
  namespace layout = messages::get_cookie;
  const int id = message->GetArgumentList()->GetInt(layout::kId);
  std::weak_ptr<int> alive = alive_;
  // Answers with the site's cookies as one dictionary of names to values. With no cookies the
  // dictionary is empty, but the reply is still sent, so the request does not stay open.
  GetCookies(cookies_, CookieSiteFor(peer_->PageUrl()), [this, alive, id](CookieMap cookies) {
    if (alive.expired())
      return;
    CefRefPtr<CefProcessMessage> reply = MessageWithId(layout::kName, id);
    CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
    for (const auto& cookie : cookies)
      dictionary->SetString(cookie.first, cookie.second);
    reply->GetArgumentList()->SetDictionary(layout::kCookies, dictionary);
    peer_->SendToRenderer(reply);
  });
}

void RendererMessageHandler::OnClearCookie(CefRefPtr<CefProcessMessage>) {
  // No reply is sent for this message. The callback captures nothing, so it needs no alive check.
  ClearCookies(cookies_, CookieSiteFor(peer_->PageUrl()), [](int) {});
}

void RendererMessageHandler::OnRenderProcessCreated(CefRefPtr<CefProcessMessage> message) {
  int pid = message->GetArgumentList()->GetInt(messages::render_process_created::kProcessId);
  // The observer gets a pointer to a local variable, so the number has to be read before Notify
  // returns.
  peer_->Notify(kNotifyRenderProcessId, &pid);
}

void RendererMessageHandler::OnSetWinSize(CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  peer_->ResizeWindow(args->GetInt(messages::set_win_size::kWidth),
                      args->GetInt(messages::set_win_size::kHeight));
}

void RendererMessageHandler::OnLogToFile(CefRefPtr<CefProcessMessage> message) {
  WriteLog(message->GetArgumentList()->GetString(messages::log_to_file::kText));
}

void RendererMessageHandler::OnLogToServer(CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  const std::string event = args->GetString(messages::log_to_server::kEvent);
  // An event without a name is dropped; empty data is still reported.
  if (!event.empty())
    ReportQos(event, args->GetString(messages::log_to_server::kData));
}

void RendererMessageHandler::OnSetWindowTitle(CefRefPtr<CefProcessMessage> message) {
  const std::string title =
      message->GetArgumentList()->GetString(messages::set_window_title::kTitle);
  // The cast only satisfies Notify's void* parameter. The text belongs to this function and ends
  // with it, so an observer that needs it longer must copy it.
  peer_->Notify(kNotifyTitleChanged, const_cast<char*>(title.c_str()));
}

void RendererMessageHandler::OnMaximize(CefRefPtr<CefProcessMessage>) {
  peer_->SetWindowState(WindowState::kMaximized);
}

void RendererMessageHandler::OnMinimize(CefRefPtr<CefProcessMessage>) {
  peer_->SetWindowState(WindowState::kMinimized);
}

void RendererMessageHandler::OnRestore(CefRefPtr<CefProcessMessage>) {
  peer_->SetWindowState(WindowState::kNormal);
}

void RendererMessageHandler::OnDownloadFile(CefRefPtr<CefProcessMessage> message) {
  namespace layout = messages::download_file;
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  // The fields go on unchecked here, since the manager judges the URL and path and reports a
  // refusal as kDownloadBadRequest. A missing time-out reads as 0, which the manager replaces with
  // its default of 60000 ms.
  DownloadRequest request;
  request.url = args->GetString(layout::kUrl);
  request.relative_path = args->GetString(layout::kPath);
  request.md5 = args->GetString(layout::kMd5);
  request.timeout_ms = args->GetInt(layout::kTimeoutMs);
  downloads_.Start(request);
}

void RendererMessageHandler::OnDownloadCancel(CefRefPtr<CefProcessMessage> message) {
  downloads_.Cancel(message->GetArgumentList()->GetString(messages::download_cancel::kUrl));
}

void RendererMessageHandler::OnOpenSnapshot(CefRefPtr<CefProcessMessage>) {
  peer_->Notify(kNotifySnapshot, nullptr);
}

void RendererMessageHandler::OnLogOnly(CefRefPtr<CefProcessMessage> message) {
  LogMessage(message->GetName(), message->GetArgumentList());
}

// The progress flag tells the reader which layout follows: received, total and percent while the
// transfer runs, or code and text for the final report. The URL identifies the download, as there
// is no request id.
void RendererMessageHandler::OnDownloadReport(const DownloadReport& report) {
  namespace layout = messages::download_file_progress;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(layout::kName);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetString(layout::kUrl, report.url);
  args->SetBool(layout::kProgress, report.progress);
  if (report.progress) {
    args->SetInt(layout::kReceived, report.received);
    args->SetInt(layout::kTotal, report.total);
    args->SetInt(layout::kPercent, report.percent);
  } else {
    args->SetInt(layout::kCode, report.code);
    args->SetString(layout::kText, report.text);
  }
  peer_->SendToRenderer(message);
}

void RendererMessageHandler::OnUpdateMessage(CefRefPtr<CefProcessMessage> message) {
  std::weak_ptr<int> alive = alive_;
  // The reply function may be kept and called later, so it checks the token as the cookie
  // callbacks do. A false result means that no controller took the message; this is logged and the
  // renderer gets no answer from here.
  const bool received =
      HandOnUpdateMessage(message, [this, alive](CefRefPtr<CefProcessMessage> reply) {
        if (!alive.expired())
          peer_->SendToRenderer(reply);
      });
  if (!received)
    WriteLog("webhost: no update controller for " + message->GetName().ToString());
}

}  // namespace webhost
