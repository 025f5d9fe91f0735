#ifndef PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_H_
#define PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_H_

#include <glib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_process_message.h"
#include "platform/update_relay/updater_client.h"
#include "platform/webhost/app_update/app_update_offer.h"
#include "platform/webhost/app_update/app_update_page.h"
#include "platform/webhost/app_update/app_update_settings.h"
#include "platform/webhost/app_update/update_wnd_interface.h"

namespace webhost {
class UpdaterRun;
}

// The update controller: runs the updater, one start per request and one
// at a time, and turns its reports into the update windows' calls and the
// page's answers. A check that finds an update prompts; the user's choice
// starts the download (progress window), whose success starts the install;
// "restart" starts the client again after it has ended, "exit" only ends it.
// GUI thread only; reports are read on the default GLib main context.
class CAppUpdate {
 public:
  using Reply = std::function<void(CefRefPtr<CefProcessMessage>)>;

  static CAppUpdate* ShareInstance();
  static void PureInstance();
  // The instance if there is one; never creates it, so late callers (the
  // update windows' own teardown) cannot bring a second one to life.
  static CAppUpdate* ExistingInstance();

  // Before the first check; the defaults follow the install layout.
  void setSettings(const webhost::AppUpdateSettings& settings);

  // Stops a running download (through the updater's flag file), drops what
  // waits after it and forgets the update windows until the next check;
  // checks and page downloads are refused until reset_status.
  void cancel_update();
  void reset_status();
  // Asynchronous; answers through `ui`. No second check is started while a
  // check, download or install runs; one made while a cancelled request
  // winds down runs after it.
  void check_updates(IUpdateWndInterfaceQT* ui, bool user_triggered);

  // "msg_update_download", "msg_update_install" and "msg_update_exit" from a
  // page; answers are queued to `reply`. A download takes the package of the
  // update server's last offer, checking first when there is none.
  void OnRendererMessage(CefRefPtr<CefProcessMessage> message, Reply reply);

  enum class Status { kIdle, kChecking, kDownloading, kInstalling, kCancelled };
  Status status() const;
  // An install asked for a restart; it happens when the client has ended.
  bool restart_pending() const { return restart_; }

 private:
  enum class Step { kCheck, kDownload, kInstall };
  struct Job;

  CAppUpdate();
  ~CAppUpdate();

  void Begin(std::unique_ptr<Job> job);
  void Follow(std::unique_ptr<Job> job);
  void ScheduleStart();
  static gboolean OnStart(gpointer data);
  void StartJob();
  void FailJob(const std::string& error);
  void EndJob();
  void FinishStep(Job& job);
  update_relay::LaunchOptions LaunchOptions() const;
  std::string Program() const;
  void OnReport(const update_relay::Report& report);
  void OnCheckAnswer(const std::string& body);
  void OnDownloadResult(const std::string& text);
  void OnInstallStarted(const std::string& what);
  void OnError(const std::string& text);
  void OnExited();
  void AcceptOffer(bool force);
  void RequestDownload(int id, Reply reply);
  void RequestInstall();
  void CancelForPage();
  void CancelJob();
  void DeleteFlagFile() const;
  void Refuse(webhost::UpdatePageRequest request, const std::string& message);
  static gboolean OnRefusals(gpointer data);
  IUpdateWndInterfaceQT* UiOf(const Job& job) const;

  webhost::AppUpdateSettings settings_;
  IUpdateWndInterfaceQT* ui_ = nullptr;
  std::unique_ptr<Job> job_;
  // Waits for `job_` to end, e.g. the install after a download.
  std::unique_ptr<Job> next_;
  // The last job's run until its process has gone.
  std::unique_ptr<webhost::UpdaterRun> ending_;
  bool ending_gone_ = false;
  std::optional<webhost::UpdateOffer> offer_;
  bool downloaded_ = false;
  bool cancelled_ = false;
  bool restart_ = false;
  // The progress window closed on a success: the client ends itself once
  // the install has started.
  bool ui_closes_client_ = false;
  guint start_source_ = 0;
  guint refusal_source_ = 0;
  std::vector<std::pair<webhost::UpdatePageRequest, std::string>> refusals_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

#endif  // PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_H_
