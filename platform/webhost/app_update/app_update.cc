/*
 * Carries an update from check through download to install, giving one request at a time to a
 * newly started updater process and passing its reports to the update windows and to the pages
 * that asked. One job is current and at most one waits behind it. An idle callback starts the
 * current job once the previous updater process is gone; the job's end promotes the waiting one.
 * The last offer and the mark of a completed download outlive their jobs and decide what a later
 * request may do. A cancelled job stays current until it ends.
 */
#include "platform/process_messages/process_messages.h"
#include "platform/webhost/app_update/app_update.h"

#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>

#include "include/cef_values.h"
#include "platform/update_relay/updater_client.h"
#include "platform/webhost/app_update/app_update_restart.h"
#include "platform/webhost/app_update/app_update_run.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/update_messages.h"

using webhost::UpdateOffer;
using webhost::UpdatePageRequest;
using Report = update_relay::Report;

// One request to the updater and who waits for it.
struct CAppUpdate::Job {
  Step step = Step::kCheck;
  bool for_ui = false;  // the update windows follow it
  bool force = false;
  bool user_triggered = false;
  // Set by CancelJob. The job stays current until it ends, and this flag then outweighs a success
  // the updater may still report.
  bool cancelled = false;
  bool answered = false;   // a check's answer or a download's result came
  bool installed = false;  // the updater asked to restart or exit
  std::string error;       // the last error the updater or the start gave
  // Page requests that wait for a download result. A check can hold them too; FinishStep then
  // moves them to the download that follows.
  std::vector<UpdatePageRequest> pages;
  // Null until StartJob has started the updater, so a null run also means there is no process to
  // stop.
  std::unique_ptr<webhost::UpdaterRun> run;
};

namespace {

CAppUpdate* g_instance = nullptr;

constexpr char kFlagFile[] = "is_downloading.o";
// The prompt result that accepts an offer; any other value counts as a refusal, which for a forced
// update ends the client.
constexpr int kUpdateNow = 20;

void Log(const std::string& text) {
  webhost::WriteLog("webhost: update: " + text);
}

void AddString(rapidjson::Document& document, const char* key, const std::string& value) {
  auto& allocator = document.GetAllocator();
  // StringRef keeps only the pointer to the key, so the key must outlive the document, as the
  // literals passed here do. The value is copied into the document's allocator.
  document.AddMember(
      rapidjson::StringRef(key),
      rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator),
      allocator);
}

// Builds a JSON object because the relay adds its own member to it; with any other text the
// updater could not answer.
std::string UpdaterArgument(const webhost::AppUpdateSettings& settings) {
  rapidjson::Document document(rapidjson::kObjectType);
  AddString(document, "path", settings.app_bundle);
  AddString(document, "version", settings.version);
  AddString(document, "dumpserver", settings.dump_server);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

CAppUpdate* CAppUpdate::ShareInstance() {
  if (g_instance)
    return g_instance;
  g_instance = new CAppUpdate();
  webhost::SetUpdateMessageReceiver([](CefRefPtr<CefProcessMessage> message, Reply reply) {
    g_instance->OnRendererMessage(message, std::move(reply));
  });
  return g_instance;
}

void CAppUpdate::PureInstance() {
  // The receiver goes first, since its lambda dereferences g_instance and must not run during or
  // after the delete.
  webhost::SetUpdateMessageReceiver(nullptr);
  delete g_instance;
  g_instance = nullptr;
}

CAppUpdate* CAppUpdate::ExistingInstance() {
  return g_instance;
}

CAppUpdate::CAppUpdate() : settings_(webhost::DefaultAppUpdateSettings()) {}

CAppUpdate::~CAppUpdate() {
  // Both idle sources hold a raw pointer to this object and would call into freed memory if they
  // stayed.
  if (start_source_)
    g_source_remove(start_source_);
  if (refusal_source_)
    g_source_remove(refusal_source_);
  // Without the client a download would only go on for nobody.
  if (job_ && job_->run && job_->step != Step::kInstall)
    DeleteFlagFile();
  job_.reset();
  next_.reset();
  ending_.reset();
  if (ui_)
    ui_->destoryView();
  // Set when the updater asked for "restart". This comes last, after the updater runs and the
  // window have been let go.
  if (!restart_)
    return;
  std::string error;
  if (webhost::StartAfterExit(settings_.restart_command, &error))
    Log("the client starts again once it has ended");
  else
    Log("no restart: " + error);
}

void CAppUpdate::setSettings(const webhost::AppUpdateSettings& settings) {
  settings_ = settings;
}

void CAppUpdate::cancel_update() {
  // The windows may be on their way out (their destructor cancels), so
  // they are only forgotten here.
  ui_ = nullptr;
  // With nothing running or waiting, cancelled_ stays false, so closing an idle window does not
  // block the next check.
  if (!job_ && !next_)
    return;
  // Windows of a later check must hear nothing of this request.
  if (job_)
    job_->for_ui = false;
  cancelled_ = true;
  CancelJob();
}

void CAppUpdate::reset_status() {
  cancelled_ = false;
}

void CAppUpdate::check_updates(IUpdateWndInterfaceQT* ui, bool user_triggered) {
  // A window is initialised when it is first handed in; repeated checks with the same window skip
  // this.
  if (ui && ui != ui_)
    ui->initView();
  ui_ = ui;
  if (cancelled_) {
    Log("no check: the cancelled update was not reset");
    return;
  }
  // A live check adopts the window, while a live download or install turns the call away. A job
  // already cancelled does not block: the new check queues behind it.
  if (job_ && !job_->cancelled) {
    if (job_->step == Step::kCheck) {
      job_->for_ui = true;
      job_->user_triggered = job_->user_triggered || user_triggered;
    }
    Log("no new check: another update request runs");
    return;
  }
  auto job = std::make_unique<Job>();
  job->for_ui = true;
  job->user_triggered = user_triggered;
  Follow(std::move(job));
}

void CAppUpdate::OnRendererMessage(CefRefPtr<CefProcessMessage> message, Reply reply) {
  const std::string name = message->GetName();
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  namespace messages = process_messages;
  if (name == messages::update_download::kName) {
    Log("page asks for the download of \"" +
        args->GetString(messages::update_download::kText).ToString() + "\"");
    RequestDownload(args->GetInt(messages::update_download::kId), std::move(reply));
  } else if (name == messages::update_exit::kName) {
    CancelForPage();
  } else if (name == messages::update_install::kName) {
    RequestInstall();
  }
}

CAppUpdate::Status CAppUpdate::status() const {
  // Cancellation hides the running step until the cancelled job ends or reset_status is called.
  if (cancelled_)
    return Status::kCancelled;
  if (!job_)
    return Status::kIdle;
  switch (job_->step) {
    case Step::kCheck:
      // A check that pages wait on turns into a download when an offer is found, so it already
      // counts as one.
      return job_->pages.empty() ? Status::kChecking : Status::kDownloading;
    case Step::kDownload:
      return Status::kDownloading;
    case Step::kInstall:
      return Status::kInstalling;
  }
  return Status::kIdle;
}

void CAppUpdate::Begin(std::unique_ptr<Job> job) {
  job_ = std::move(job);
  ScheduleStart();
}

// Runs `job` after the current one; requests of the same step join.
void CAppUpdate::Follow(std::unique_ptr<Job> job) {
  if (!job_) {
    Begin(std::move(job));
    return;
  }
  if (!next_) {
    next_ = std::move(job);
    return;
  }
  // Only one job may wait. A second request for the same step hands over its pages; one for
  // another step is given up and its pages are refused.
  if (next_->step == job->step) {
    next_->for_ui = next_->for_ui || job->for_ui;
    next_->force = next_->force || job->force;
    for (UpdatePageRequest& page : job->pages)
      next_->pages.push_back(std::move(page));
    return;
  }
  for (UpdatePageRequest& page : job->pages)
    Refuse(std::move(page), "another update request waits");
}

void CAppUpdate::ScheduleStart() {
  // Several calls before the loop is idle share one source. Starting from the loop also keeps a
  // new updater from being launched inside a handler of the old one.
  if (!start_source_)
    start_source_ = g_idle_add(&CAppUpdate::OnStart, this);
}

gboolean CAppUpdate::OnStart(gpointer data) {
  auto* self = static_cast<CAppUpdate*>(data);
  // Cleared first, because the source ends with this call and StartJob may need to schedule
  // another.
  self->start_source_ = 0;
  // The finished run is destroyed here and not in OnExited, which that run itself calls.
  if (self->ending_gone_) {
    self->ending_.reset();
    self->ending_gone_ = false;
  }
  self->StartJob();
  return G_SOURCE_REMOVE;
}

// One updater at a time: the next starts once the last one's process is gone.
void CAppUpdate::StartJob() {
  // Extra wake-ups are harmless: nothing happens without a job, with one already started, or while
  // the last process still lives. In the last case OnExited schedules another try.
  if (!job_ || job_->run || ending_)
    return;
  // Reached when the job was cancelled before its updater started; no process is launched for it.
  if (job_->cancelled) {
    FailJob("cancelled");
    return;
  }
  update_relay::Request request;
  switch (job_->step) {
    case Step::kCheck:
      if (settings_.check_url.empty()) {
        FailJob("no update server is set");
        return;
      }
      request = {update_relay::Request::Kind::kCheckUpdate,
                 webhost::UrlRequest(settings_.check_url)};
      break;
    case Step::kDownload:
      if (!offer_) {
        FailJob("no update is offered");
        return;
      }
      // A new download invalidates the earlier one, so an install is refused until this one
      // succeeds.
      downloaded_ = false;
      request = {update_relay::Request::Kind::kStartDownload, webhost::UrlRequest(offer_->url)};
      break;
    case Step::kInstall:
      request = {update_relay::Request::Kind::kStartInstall, ""};
      break;
  }
  auto run = std::make_unique<webhost::UpdaterRun>(
      webhost::UpdaterRun::Handlers{[this](const Report& report) { OnReport(report); },
                                    [this] { EndJob(); }, [this] { OnExited(); }});
  std::string error;
  // On failure the local run is destroyed and job_->run stays null, so EndJob has no process to
  // wait for.
  if (!run->Start(LaunchOptions(), request, &error)) {
    FailJob(error);
    return;
  }
  job_->run = std::move(run);
}

// The standard streams keep their default of -1, so the updater inherits the client's.
update_relay::LaunchOptions CAppUpdate::LaunchOptions() const {
  update_relay::LaunchOptions options;
  options.program = Program();
  options.argument = UpdaterArgument(settings_);
  if (!settings_.ca_file.empty())
    options.environment.push_back("QUORVAT_UPDATER_CA_FILE=" + settings_.ca_file);
  options.environment.insert(options.environment.end(), settings_.updater_environment.begin(),
                             settings_.updater_environment.end());
  return options;
}

std::string CAppUpdate::Program() const {
  return settings_.updater_program.empty()
             ? update_relay::UpdaterProgramBeside(settings_.app_bundle)
             : settings_.updater_program;
}

// Ends a job that has no updater running. The error is stored before EndJob, because FinishStep
// uses it as the reason given to pages.
void CAppUpdate::FailJob(const std::string& error) {
  OnError(error);
  EndJob();
}

void CAppUpdate::EndJob() {
  // Needs a current job. It is taken out and the waiting one promoted before FinishStep runs, so a
  // follow-up made there starts next if nothing waited and otherwise queues behind the promoted
  // job.
  std::unique_ptr<Job> job = std::move(job_);
  job_ = std::move(next_);
  // The run is still calling this method through its handler, so it is parked instead of
  // destroyed. While parked it holds back the next start.
  if (job->run)
    ending_ = std::move(job->run);
  // The block on new requests ends with the job it was set for, even if reset_status was not
  // called.
  if (job->cancelled)
    cancelled_ = false;
  FinishStep(*job);
  ScheduleStart();
}

// What a request leaves undone when its updater has ended.
void CAppUpdate::FinishStep(Job& job) {
  // Cancellation outranks a recorded error, and the general text is used only when neither
  // applies.
  const std::string why = job.cancelled       ? std::string("cancelled")
                          : job.error.empty() ? std::string("the updater ended without a result")
                                              : job.error;
  switch (job.step) {
    case Step::kCheck:
      if (job.pages.empty())
        return;
      // Example: a page asks with id 7 while no offer is known. RequestDownload makes a check
      // holding page 7; the check finds an offer and ends; here page 7 moves to a download job,
      // whose result finally answers it.
      if (offer_ && !job.cancelled) {
        auto download = std::make_unique<Job>();
        download->step = Step::kDownload;
        download->pages = std::move(job.pages);
        Follow(std::move(download));
        return;
      }
      for (UpdatePageRequest& page : job.pages)
        Refuse(std::move(page), job.error.empty() && !job.cancelled ? "no update is offered" : why);
      return;
    case Step::kDownload:
      // OnDownloadResult has already answered the pages and the window, and a second answer must
      // not follow.
      if (job.answered)
        return;
      for (UpdatePageRequest& page : job.pages)
        page.Finish(webhost::FailureResult(why));
      // Null if OnError already showed the reason, since it detaches the windows from a download.
      if (IUpdateWndInterfaceQT* ui = UiOf(job))
        ui->showUpdateError(why.c_str());
      return;
    case Step::kInstall:
      if (job.installed)
        return;
      Log("the install ended without a restart");
      // A recorded error has already been shown by OnError, so the general text is for an install
      // that ended without one.
      if (IUpdateWndInterfaceQT* ui = UiOf(job); ui && job.error.empty())
        ui->showUpdateError("install failed");
      return;
  }
}

void CAppUpdate::OnReport(const Report& report) {
  switch (report.kind) {
    case Report::Kind::kUpdateAvailable:
      if (job_->step == Step::kCheck)
        OnCheckAnswer(report.text);
      return;
    case Report::Kind::kDownloadProgress:
      if (job_->step != Step::kDownload)
        return;
      if (IUpdateWndInterfaceQT* ui = UiOf(*job_))
        ui->showUpdateProgress(report.total_kb, report.done_kb, report.kbps);
      for (UpdatePageRequest& page : job_->pages)
        page.Progress(report);
      return;
    case Report::Kind::kDownloadResult:
      // A result during another step belongs to a download this controller did not request, so no
      // page or window is told.
      if (job_->step == Step::kDownload)
        OnDownloadResult(report.text);
      else
        Log("silent download: " + report.text + "; it installs at a later check");
      return;
    case Report::Kind::kInternalError:
      OnError(report.text);
      return;
    case Report::Kind::kExitProcess:
      OnInstallStarted(report.text);
      return;
  }
}

void CAppUpdate::OnCheckAnswer(const std::string& body) {
  Job& job = *job_;
  job.answered = true;
  const UpdateOffer offer = webhost::ParseUpdateAnswer(body);
  if (offer.kind == UpdateOffer::Kind::kUnusable) {
    OnError("update answer without a package: " + body);
    return;
  }
  if (offer.kind == UpdateOffer::Kind::kUpToDate) {
    // Being up to date withdraws an earlier offer, whereas an unusable answer above leaves it in
    // place.
    offer_.reset();
    Log("the client is up to date");
    IUpdateWndInterfaceQT* ui = UiOf(job);
    // Only a check the user asked for reports that there is nothing new; an automatic one stays
    // quiet.
    if (ui && job.user_triggered && !job.cancelled)
      ui->showUpdatedWnd();
    return;
  }
  offer_ = offer;
  Log("version " + offer.name + " is offered (" + offer.strategy + ")");
  IUpdateWndInterfaceQT* ui = UiOf(job);
  if (!ui || job.cancelled)
    return;
  // Taken before the prompt, because after it even reading a member would be invalid if the
  // controller was deleted meanwhile. The weak pointer is a local and can still be asked.
  std::weak_ptr<bool> alive = alive_;
  const int choice = offer.force()
                         ? ui->showForceUpdateMsg(offer.name.c_str(), offer.detail.c_str())
                         : ui->showUpdateMsg(offer.name.c_str(), offer.detail.c_str());
  // The prompt ran a loop of its own: the controller may be gone or cancelled.
  if (alive.expired() || job.cancelled || !ui_)
    return;
  if (choice == kUpdateNow) {
    AcceptOffer(offer.force());
  } else if (offer.force()) {
    Log("the forced update was refused; the client ends");
    if (settings_.quit_client)
      settings_.quit_client();
  }
}

// The caller must have checked ui_. The check is still the current job here, so the download waits
// in next_ until that updater has ended.
void CAppUpdate::AcceptOffer(bool force) {
  auto download = std::make_unique<Job>();
  download->step = Step::kDownload;
  download->for_ui = true;
  download->force = force;
  ui_closes_client_ = false;
  ui_->updateProgressBegin(force);
  Follow(std::move(download));
}

void CAppUpdate::OnDownloadResult(const std::string& text) {
  Job& job = *job_;
  job.answered = true;
  // A download that completes after being cancelled counts as failed: it is not marked installable
  // and its pages get "cancelled".
  const bool success = webhost::IsSuccessResult(text) && !job.cancelled;
  downloaded_ = success;
  Log("download result " + text + (job.cancelled ? " (cancelled)" : ""));
  const std::string page_result = job.cancelled ? webhost::FailureResult("cancelled") : text;
  for (UpdatePageRequest& page : job.pages)
    page.Finish(page_result);
  IUpdateWndInterfaceQT* ui = UiOf(job);
  if (!ui)
    return;
  if (!success) {
    // Later reports of this job and FinishStep then find no window, so the failure is shown once.
    job.for_ui = false;
    ui->showUpdateError(job.cancelled ? "download cancelled" : "download failed");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  ui->showUpdateSuccess();
  if (alive.expired())
    return;
  // From here the window is expected to end the client after the install, so OnInstallStarted
  // leaves quit_client alone while that window is attached.
  ui_closes_client_ = true;
  auto install = std::make_unique<Job>();
  install->step = Step::kInstall;
  install->for_ui = true;
  Follow(std::move(install));
}

void CAppUpdate::OnInstallStarted(const std::string& what) {
  if (what != "restart" && what != "exit") {
    Log("unknown request from the updater: " + what);
    return;
  }
  // Keeps FinishStep from reporting a failed install when this updater ends.
  job_->installed = true;
  restart_ = what == "restart";
  downloaded_ = false;
  offer_.reset();
  Log(restart_ ? "installed; the client restarts" : "installer opened; the client ends");
  std::weak_ptr<bool> alive = alive_;
  IUpdateWndInterfaceQT* ui = UiOf(*job_);
  // Worked out before the window is called, since that call may delete the controller. Without a
  // window, as when a page asked for the install, quit_client is called below.
  const bool ui_closes = ui && ui_closes_client_;
  if (ui)
    ui->UpdateInstallSuccess();
  if (alive.expired() || ui_closes)
    return;
  if (settings_.quit_client)
    settings_.quit_client();
}

void CAppUpdate::OnError(const std::string& text) {
  Log(text);
  // A later error replaces an earlier one, so pages are given the last.
  job_->error = text;
  if (IUpdateWndInterfaceQT* ui = UiOf(*job_))
    ui->showUpdateError(text.c_str());
  // The error closed the progress window.
  if (job_->step == Step::kDownload)
    job_->for_ui = false;
}

void CAppUpdate::OnExited() {
  ending_gone_ = true;
  ScheduleStart();
}

void CAppUpdate::RequestDownload(int id, Reply reply) {
  UpdatePageRequest page(id, std::move(reply));
  if (cancelled_) {
    Refuse(std::move(page), "the cancelled update was not reset");
    return;
  }
  if (job_ && job_->step == Step::kInstall) {
    Refuse(std::move(page), "an install runs");
    return;
  }
  // A download that already has its result cannot take more pages, because they would never be
  // answered; such a request gets a job of its own.
  const bool joinable =
      job_ && !job_->cancelled &&
      (job_->step == Step::kCheck || (job_->step == Step::kDownload && !job_->answered));
  if (joinable) {
    job_->pages.push_back(std::move(page));
    return;
  }
  auto job = std::make_unique<Job>();
  // With a known offer the check is skipped; otherwise the check leads to the download through
  // FinishStep.
  job->step = offer_ ? Step::kDownload : Step::kCheck;
  job->pages.push_back(std::move(page));
  Follow(std::move(job));
}

void CAppUpdate::RequestInstall() {
  if (!downloaded_) {
    Log("install requested without a downloaded update");
    return;
  }
  // Repeated clicks on a page must not queue a second install.
  if ((job_ && job_->step == Step::kInstall) || (next_ && next_->step == Step::kInstall))
    return;
  auto job = std::make_unique<Job>();
  job->step = Step::kInstall;
  Follow(std::move(job));
}

void CAppUpdate::CancelForPage() {
  Log("page cancels the update");
  // A page can cancel only what pages or windows are downloading; a plain check or an install goes
  // on.
  const bool downloading = job_ && (job_->step == Step::kDownload ||
                                    (job_->step == Step::kCheck && !job_->pages.empty()));
  if (!downloading || job_->cancelled)
    return;
  cancelled_ = true;
  CancelJob();
}

// The running request is told to stop; what waits after it is dropped.
void CAppUpdate::CancelJob() {
  if (next_) {
    for (UpdatePageRequest& page : next_->pages)
      Refuse(std::move(page), "cancelled");
    next_.reset();
  }
  // An install is not interrupted once it is the current job.
  if (!job_ || job_->step == Step::kInstall)
    return;
  job_->cancelled = true;
  // Removing the flag file is how a running updater is told to stop. Without a run, StartJob ends
  // the job as cancelled instead.
  if (job_->run)
    DeleteFlagFile();
}

void CAppUpdate::DeleteFlagFile() const {
  // The folder must end in a slash, as the name is appended directly: "/opt/q/updater/" gives
  // "/opt/q/updater/is_downloading.o". A file that is not there is no error and is not logged.
  const std::string flag = webhost::UpdaterWorkFolder(Program()) + kFlagFile;
  if (unlink(flag.c_str()) == 0)
    Log("download stopped through " + flag);
}

void CAppUpdate::Refuse(UpdatePageRequest page, const std::string& message) {
  // The answer is given later from the loop, so a page's reply never runs inside the request that
  // caused it or halfway through a change of jobs.
  refusals_.emplace_back(std::move(page), message);
  if (!refusal_source_)
    refusal_source_ = g_idle_add(&CAppUpdate::OnRefusals, this);
}

gboolean CAppUpdate::OnRefusals(gpointer data) {
  auto* self = static_cast<CAppUpdate*>(data);
  // Clearing the id and swapping the list out first lets a reply cause new refusals: they go into
  // the empty list and schedule their own source.
  self->refusal_source_ = 0;
  std::vector<std::pair<UpdatePageRequest, std::string>> refusals;
  refusals.swap(self->refusals_);
  for (auto& [page, message] : refusals)
    page.Finish(webhost::FailureResult(message));
  return G_SOURCE_REMOVE;
}

// Window calls go through here so that jobs made only for pages, or detached after an error or
// cancellation, stay silent. The result is also null once cancel_update has forgotten the window.
IUpdateWndInterfaceQT* CAppUpdate::UiOf(const Job& job) const {
  return job.for_ui ? ui_ : nullptr;
}
