#ifndef PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_RUN_H_
#define PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_RUN_H_

#include <glib.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/update_relay/updater_client.h"

namespace webhost {

// One start of the updater serving one request. Its socket is watched on
// the default GLib main context (the GUI thread's loop), so the handlers run
// there. A run is over when the updater has ended the conversation; its
// process is reaped afterwards without blocking the loop.
class UpdaterRun {
 public:
  struct Handlers {
    std::function<void(const update_relay::Report&)> report;
    // The conversation is over: no more reports.
    std::function<void()> ended;
    // The process is gone (or did not go in time); the run may be deleted.
    std::function<void()> exited;
  };

  explicit UpdaterRun(Handlers handlers);
  // Closes the conversation; waits a moment for a process still running.
  ~UpdaterRun();
  UpdaterRun(const UpdaterRun&) = delete;
  UpdaterRun& operator=(const UpdaterRun&) = delete;

  // Starts the updater, sends `request` and no more.
  bool Start(const update_relay::LaunchOptions& options,
             const update_relay::Request& request,
             std::string* error);

 private:
  static gboolean OnReadable(gint fd, GIOCondition condition, gpointer data);
  static gboolean OnExitPoll(gpointer data);
  void EndConversation();
  bool ProcessGone();

  Handlers handlers_;
  update_relay::UpdaterClient client_;
  guint watch_ = 0;
  guint exit_poll_ = 0;
  gint64 ended_at_ = 0;
  // Cleared on destruction, which a handler may cause.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_RUN_H_
