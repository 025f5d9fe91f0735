#include "platform/webhost/app_update/app_update_run.h"

#include <glib-unix.h>
#include <signal.h>

#include <cerrno>

namespace webhost {
namespace {

constexpr guint kExitPollMs = 50;
// The updater lingers a second after the conversation; a process that is
// still there much later is no reason to hold up the next run.
constexpr gint64 kExitWaitUs = 10 * G_USEC_PER_SEC;

bool Send(update_relay::UpdaterClient& client, const update_relay::Request& request) {
  using Kind = update_relay::Request::Kind;
  switch (request.kind) {
    case Kind::kCheckUpdate:
      return client.CheckUpdate(request.json);
    case Kind::kStartDownload:
      return client.StartDownload(request.json);
    case Kind::kStartInstall:
      return client.StartInstall();
    case Kind::kExitProcess:
      return client.ExitProcess();
  }
  return false;
}

}  // namespace

UpdaterRun::UpdaterRun(Handlers handlers) : handlers_(std::move(handlers)) {}

UpdaterRun::~UpdaterRun() {
  *alive_ = false;
  if (watch_)
    g_source_remove(watch_);
  if (exit_poll_)
    g_source_remove(exit_poll_);
}

bool UpdaterRun::Start(const update_relay::LaunchOptions& options,
                       const update_relay::Request& request,
                       std::string* error) {
  if (!client_.Start(options, error))
    return false;
  // A failed send shows as the end of the conversation.
  Send(client_, request);
  client_.FinishRequests();
  watch_ = g_unix_fd_add(client_.fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                         &UpdaterRun::OnReadable, this);
  return true;
}

gboolean UpdaterRun::OnReadable(gint, GIOCondition, gpointer data) {
  auto* run = static_cast<UpdaterRun*>(data);
  std::shared_ptr<bool> alive = run->alive_;
  update_relay::Report report;
  while (true) {
    switch (run->client_.NextReport(&report, 0)) {
      case update_relay::UpdaterClient::Next::kTimeout:
        return G_SOURCE_CONTINUE;
      case update_relay::UpdaterClient::Next::kEnded:
        run->EndConversation();
        return G_SOURCE_REMOVE;
      case update_relay::UpdaterClient::Next::kReport: {
        // A copy: the handler may end this run while it runs.
        auto handler = run->handlers_.report;
        handler(report);
        if (!*alive)
          return G_SOURCE_REMOVE;
        break;
      }
    }
  }
}

void UpdaterRun::EndConversation() {
  watch_ = 0;
  client_.CloseConversation();
  ended_at_ = g_get_monotonic_time();
  exit_poll_ = g_timeout_add(kExitPollMs, &UpdaterRun::OnExitPoll, this);
  handlers_.ended();
}

gboolean UpdaterRun::OnExitPoll(gpointer data) {
  auto* run = static_cast<UpdaterRun*>(data);
  if (!run->ProcessGone())
    return G_SOURCE_CONTINUE;
  run->exit_poll_ = 0;
  run->handlers_.exited();
  return G_SOURCE_REMOVE;
}

bool UpdaterRun::ProcessGone() {
  int status = 0;
  if (client_.pid() <= 0 || client_.WaitForExit(0, &status))
    return true;
  // Reaped elsewhere (SIGCHLD ignored), or lingering too long.
  if (kill(client_.pid(), 0) != 0 && errno == ESRCH)
    return true;
  return g_get_monotonic_time() - ended_at_ > kExitWaitUs;
}

}  // namespace webhost
