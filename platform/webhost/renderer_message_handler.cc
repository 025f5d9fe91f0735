#include "platform/webhost/renderer_message_handler.h"

#include "include/cef_values.h"
#include "platform/webhost/app_update/app_update.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/cookie_store.h"
#include "platform/webhost/message_names.h"
#include "platform/webhost/simple_handler_observer.h"

namespace webhost {
namespace {

CefRefPtr<CefProcessMessage> MessageWithId(const char* name, int id) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  message->GetArgumentList()->SetInt(0, id);
  return message;
}

void LogMessage(const std::string& name, CefRefPtr<CefListValue> args) {
  std::string line = "webhost: " + name;
  for (size_t i = 0; i < args->GetSize(); ++i)
    line += " " + args->GetString(i).ToString();
  WriteLog(line);
}

}  // namespace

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

bool RendererMessageHandler::OnMessage(CefRefPtr<CefProcessMessage> message) {
  const std::string name = message->GetName();
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  if (name == msg::kSetCookie) {
    OnSetCookie(args);
  } else if (name == msg::kGetCookie) {
    OnGetCookie(args);
  } else if (name == msg::kClearCookie) {
    OnClearCookie(args);
  } else if (name == msg::kRenderProcessCreated) {
    int pid = args->GetInt(0);
    peer_->Notify(kNotifyRenderProcessId, &pid);
  } else if (name == msg::kUpdateDownload || name == msg::kUpdateInstall ||
             name == msg::kUpdateExit) {
    OnUpdateMessage(message);
  } else if (name == msg::kSetWinSize) {
    peer_->ResizeWindow(args->GetInt(0), args->GetInt(1));
  } else if (name == msg::kLogToFile) {
    WriteLog(args->GetString(0));
  } else if (name == msg::kLogToServer) {
    const std::string event = args->GetString(0);
    if (!event.empty())
      ReportQos(event, args->GetString(1));
  } else if (name == msg::kSetWindowTitle) {
    const std::string title = args->GetString(0);
    peer_->Notify(kNotifyTitleChanged, const_cast<char*>(title.c_str()));
  } else if (name == msg::kMaximize) {
    peer_->SetWindowState(WindowState::kMaximized);
  } else if (name == msg::kMinimize) {
    peer_->SetWindowState(WindowState::kMinimized);
  } else if (name == msg::kRestore) {
    peer_->SetWindowState(WindowState::kNormal);
  } else if (name == msg::kDownloadFile) {
    OnDownloadFile(args);
  } else if (name == msg::kDownloadCancel) {
    downloads_.Cancel(args->GetString(0));
  } else if (name == msg::kOpenSnapshot) {
    peer_->Notify(kNotifySnapshot, nullptr);
  } else if (name == msg::kOnPageChange || name == msg::kSetStudentId || name == msg::kCrashFlash ||
             name == msg::kSetCurrentDevice) {
    LogMessage(name, args);
  } else {
    return false;
  }
  return true;
}

void RendererMessageHandler::OnSetCookie(CefRefPtr<CefListValue> args) {
  const int id = args->GetInt(0);
  const std::string name = args->GetString(1);
  const std::string value = args->GetString(2);
  const int max_age = args->GetType(3) == VTYPE_INT ? args->GetInt(3) : 0;
  std::weak_ptr<int> alive = alive_;
  SetCookie(cookies_, CookieSiteFor(peer_->PageUrl()), name, value, max_age,
            [this, alive, id, name](bool stored) {
              if (alive.expired())
                return;
              if (!stored)
                WriteLog("webhost: cookie refused: " + name);
              peer_->SendToRenderer(MessageWithId(msg::kSetCookie, id));
            });
}

void RendererMessageHandler::OnGetCookie(CefRefPtr<CefListValue> args) {
  const int id = args->GetInt(0);
  std::weak_ptr<int> alive = alive_;
  GetCookies(cookies_, CookieSiteFor(peer_->PageUrl()), [this, alive, id](CookieMap cookies) {
    if (alive.expired())
      return;
    CefRefPtr<CefProcessMessage> reply = MessageWithId(msg::kGetCookie, id);
    CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
    for (const auto& cookie : cookies)
      dictionary->SetString(cookie.first, cookie.second);
    reply->GetArgumentList()->SetDictionary(1, dictionary);
    peer_->SendToRenderer(reply);
  });
}

void RendererMessageHandler::OnClearCookie(CefRefPtr<CefListValue>) {
  ClearCookies(cookies_, CookieSiteFor(peer_->PageUrl()), [](int) {});
}

void RendererMessageHandler::OnDownloadFile(CefRefPtr<CefListValue> args) {
  DownloadRequest request;
  request.url = args->GetString(0);
  request.relative_path = args->GetString(1);
  request.md5 = args->GetString(2);
  request.timeout_ms = args->GetInt(3);
  downloads_.Start(request);
}

void RendererMessageHandler::OnDownloadReport(const DownloadReport& report) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(msg::kDownloadFileProgress);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetString(0, report.url);
  args->SetBool(1, report.progress);
  if (report.progress) {
    args->SetInt(2, report.received);
    args->SetInt(3, report.total);
    args->SetInt(4, report.percent);
  } else {
    args->SetInt(2, report.code);
    args->SetString(3, report.text);
  }
  peer_->SendToRenderer(message);
}

void RendererMessageHandler::OnUpdateMessage(CefRefPtr<CefProcessMessage> message) {
  std::weak_ptr<int> alive = alive_;
  CAppUpdate::ShareInstance()->OnRendererMessage(message,
                                                 [this, alive](CefRefPtr<CefProcessMessage> reply) {
                                                   if (!alive.expired())
                                                     peer_->SendToRenderer(reply);
                                                 });
}

}  // namespace webhost
