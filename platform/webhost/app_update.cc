/*
 * Answers a page's update messages while there is no updater. OnRendererMessage picks the action
 * by message name: a download request turns into a queued failure, an exit request cancels, and an
 * install request is just logged. The failure goes out from an idle callback as two messages
 * carrying the page's request id, after which the status returns to idle.
 */
#include "platform/webhost/app_update.h"

#include <glib.h>

#include <string>

#include "platform/webhost/callback.h"
#include "platform/webhost/message_names.h"

namespace {

CAppUpdate* g_instance = nullptr;

// Runs `task` on the GUI thread after the current message has been handled.
void Later(std::function<void()> task) {
  // The source owns the heap copy of the task. GLib calls the last lambda once the source is
  // removed, so the task is freed after it has run.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

CAppUpdate* CAppUpdate::ShareInstance() {
  if (!g_instance)
    g_instance = new CAppUpdate();
  return g_instance;
}

void CAppUpdate::PureInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void CAppUpdate::cancel_update() {
  // Without a running download the status stays as it is.
  if (status_ == Status::kDownloading)
    status_ = Status::kCancelled;
}

void CAppUpdate::reset_status() {
  status_ = Status::kIdle;
}

void CAppUpdate::check_updates(IUpdateWndInterfaceQT*, bool user_triggered) {
  webhost::WriteLog(std::string("webhost: update check (") +
                    (user_triggered ? "user" : "automatic") + "): no updater available");
}

void CAppUpdate::OnRendererMessage(CefRefPtr<CefProcessMessage> message, Reply reply) {
  const std::string name = message->GetName();
  const int id = message->GetArgumentList()->GetInt(0);
  if (name == webhost::msg::kUpdateDownload) {
    status_ = Status::kDownloading;
    FailDownload(id, std::move(reply));
  } else if (name == webhost::msg::kUpdateExit) {
    cancel_update();
  } else if (name == webhost::msg::kUpdateInstall) {
    webhost::WriteLog("webhost: update install requested without a downloaded update");
  }
}

// The last progress report releases the page's progress function; the result
// tells it the download failed.
void CAppUpdate::FailDownload(int id, Reply reply) {
  Later([this, id, reply = std::move(reply)] {
    CefRefPtr<CefProcessMessage> progress =
        CefProcessMessage::Create(webhost::msg::kUpdateDownloadProgress);
    CefRefPtr<CefListValue> args = progress->GetArgumentList();
    args->SetInt(0, id);
    args->SetInt(1, 1);
    for (size_t i = 2; i < 6; ++i)
      args->SetInt(i, 0);
    reply(progress);
    CefRefPtr<CefProcessMessage> result =
        CefProcessMessage::Create(webhost::msg::kUpdateDownloadResult);
    result->GetArgumentList()->SetInt(0, id);
    result->GetArgumentList()->SetString(1, "{\"success\":0,\"message\":\"no updater available\"}");
    reply(result);
    // PureInstance may have run since the task was queued. The replies above use captured values,
    // so they still go out, but members may be touched only while this instance is the current
    // one.
    if (g_instance == this)
      reset_status();
  });
}
