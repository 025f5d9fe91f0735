// The report's submission: the steps that Confirm and Retry run.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextEdit>
#include <QTimerEvent>

#include <vector>

#include "client/feedback/dialog_adv_report.h"
#include "client/feedback/feedback_record.h"
#include "client/feedback/feedback_services.h"
#include "client/feedback/net_request_data.h"
#include "client/feedback/network_manager.h"
#include "client/feedback/network_reply_qiniu.h"
#include "client/feedback/widget_image_preview_full.h"
#include "client/log_config/local_log.h"
#include "client/util/util_files.h"
#include "client/util/util_identity.h"
#include "platform/webhost/webhost_functions.h"
#include "ui_dialog_adv_report.h"

namespace {

// Limits a run from its Confirm. When it elapses only abort_flag_ is set, and the next uploadAll
// reports the failure.
constexpr int kConfirmTimeOutMs = 60000;
// Dynamic property of the log check box that holds the uploaded package's address; while it is
// empty, the logs still have to be sent.
constexpr char kLogUrl[] = "url";

CLocalLog* Log() {
  return CLocalLog::ShareInstance();
}

// A null text becomes an empty string, which postReport takes as "no endpoint configured".
QString HostText(const DllString& text) {
  return text.data ? QString::fromUtf8(text.data) : QString();
}

// A new file of the private temporary folder; "" when there is none.
QString TemporaryPath(const QString& suffix) {
  const QString folder = Util_GetTemporaryDir();
  return folder.isEmpty() ? QString() : folder + "/" + Util_GetTemporaryFileName(suffix);
}

}  // namespace

void DialogAdvReport::initSubmission() {
  // Emitted by the log worker's thread as well as from inside uploadAll. Queueing brings the slot
  // to the dialog's thread and lets the emitting step return first.
  connect(this, &DialogAdvReport::uploadAllResult, this, &DialogAdvReport::onUploadAllResult,
          Qt::QueuedConnection);
  connect(ui_->btnConfirm, &QPushButton::clicked, this, &DialogAdvReport::slot_ComfirmClicked);
  connect(retry_button_, &QPushButton::clicked, this, &DialogAdvReport::onRetryClicked);
}

// The join comes before the lock because the worker takes zip_lock_ to hand over its zip, so
// waiting for it with the lock held would deadlock. After the join no new zip can appear.
void DialogAdvReport::endSubmission() {
  if (log_worker_.joinable())
    log_worker_.join();
  std::lock_guard<std::mutex> hold(zip_lock_);
  for (const QString& zip : {handed_zip_, uploading_zip_}) {
    if (!zip.isEmpty())
      QFile::remove(zip);
  }
  // An UploadLogFilesInMainThread call still in the queue compares its path with this one, finds
  // it cleared and does nothing.
  handed_zip_.clear();
  uploading_zip_.clear();
}

void DialogAdvReport::slot_ComfirmClicked() {
  // A run, which shows the loading layer from its Confirm to its end, is
  // under way: one Confirm, one run.
  if (!allowElegantClose())
    return;
  if (!login_in_) {
    // Before login the Confirm is only remembered and the loading layer shown; nothing is sent
    // from here.
    confirm_held_ = true;
    showMaskLoadingLayout(true);
    return;
  }
  startRun();
}

void DialogAdvReport::startRun() {
  Log()->log("-begin advReport comfirm advReport!-");
  abort_flag_ = false;
  StaratTimerComfirmTimeOut(true);
  // A new Confirm packs the logs afresh, whereas Retry skips this line and keeps an address
  // already obtained. Picture tiles are not reset in either case.
  ui_->checkBox->setProperty(kLogUrl, QString());
  uploadAll();
}

void DialogAdvReport::done(int result) {
  if (!allowElegantClose())
    endRunningSteps();
  CDialogBase::done(result);
}

// The managers go before endSubmission, so that an upload has stopped reading its zip when the
// file is removed. Their result handlers use the manager as context, so results still queued for
// them are dropped too.
void DialogAdvReport::endRunningSteps() {
  Log()->log("-comfirm advReport closed while running!-");
  confirm_held_ = false;
  abort_flag_ = false;
  StaratTimerComfirmTimeOut(false);
  // Each manager ends its transfers as it goes.
  for (NetworkManager* manager :
       findChildren<NetworkManager*>(QString(), Qt::FindDirectChildrenOnly))
    delete manager;
  endSubmission();
  showMaskLoadingLayout(false);
}

// Resumes at the first step without a result: with two of three pictures uploaded, only the third
// is sent, then the logs and the record.
void DialogAdvReport::onRetryClicked() {
  failure_panel_->hide();
  uploadAll();
}

void DialogAdvReport::StaratTimerComfirmTimeOut(bool start) {
  // At most one timer runs. The id -1 stands for none, so timerEvent can't mistake another timer
  // for this one.
  if (confirm_timer_id_ > 0)
    killTimer(confirm_timer_id_);
  confirm_timer_id_ = start ? startTimer(kConfirmTimeOutMs, Qt::CoarseTimer) : -1;
}

void DialogAdvReport::timerEvent(QTimerEvent* event) {
  if (event->timerId() != confirm_timer_id_ || confirm_timer_id_ <= 0) {
    CDialogBase::timerEvent(event);
    return;
  }
  Log()->log("-comfirm advReport time out!-");
  // The transfer in progress is not interrupted; the flag is looked at when the next step is due.
  // If the record is already being posted, its answer still decides the outcome.
  abort_flag_ = true;
  // Qt timers repeat, so it is stopped after its first shot.
  StaratTimerComfirmTimeOut(false);
}

// Starts one step per call and returns; a step's success queues the next call through
// onUploadAllResult. With two pictures and the logs ticked, calls one and two each send a picture,
// the third sends the logs, and the fourth finds nothing left and posts the record.
void DialogAdvReport::uploadAll() {
  showMaskLoadingLayout(true);
  if (abort_flag_) {
    emit uploadAllResult(false, "Confirm Time Out!");
    return;
  }
  // True means that a step was started or has already reported its failure; either way
  // uploadAllResult decides what follows. Logs are not considered while a picture is outstanding.
  if (uploadPictures() || uploadLogs())
    return;
  postReport();
}

void DialogAdvReport::onUploadAllResult(bool isSuccess, QString errMessage) {
  if (isSuccess) {
    QMetaObject::invokeMethod(this, &DialogAdvReport::uploadAll, Qt::QueuedConnection);
    return;
  }
  Log()->log(QString("-comfirm advReport failed : %1!-").arg(errMessage));
  // Retry calls uploadAll directly, which would fail at once if the flag were still set.
  abort_flag_ = false;
  StaratTimerComfirmTimeOut(false);
  showMaskLoadingLayout(false);
  failure_panel_->show();
  failure_panel_->raise();
}

// --- pictures ---

WidgetImagePreviewFull* DialogAdvReport::findFirstUnUploadImage() const {
  // The missing address alone marks a tile as due, not its status, so a tile whose upload failed
  // is picked again on Retry.
  for (WidgetImagePreviewFull* tile : tiles()) {
    if (!tile->isEmptyImage() && tile->webPreviewImageUrl().isEmpty())
      return tile;
  }
  return nullptr;
}

bool DialogAdvReport::uploadPictures() {
  WidgetImagePreviewFull* tile = findFirstUnUploadImage();
  if (!tile)
    return false;
  Log()->log("upload Pictures start");
  auto* manager = new NetworkManager(this);
  // Becomes null if the tile is deleted while its upload runs.
  QPointer<WidgetImagePreviewFull> target(tile);
  connect(manager, &NetworkManager::uploadFileResult_Qiniu, manager,
          [this, manager, target](NetworkReply_Qiniu* reply) {
            onPictureUploaded(manager, reply, target);
          });
  if (manager->UploadFile_Qiniu(tile->previewImage(), Util_GetTemporaryFileName(".jpg"),
                                abort_flag_)) {
    tile->SetStatus(WidgetImagePreviewStatus::Uploading, QString());
  } else {
    tile->SetStatus(WidgetImagePreviewStatus::UploadFailed, QString());
    emit uploadAllResult(false, "Upload Picture Abort!");
  }
  return true;
}

void DialogAdvReport::onPictureUploaded(NetworkManager* manager,
                                        NetworkReply_Qiniu* reply,
                                        QPointer<WidgetImagePreviewFull> tile) {
  Log()->log("upload Pictures finish");
  // Deferred, because the reply belongs to the manager and is read below, and because the handler
  // now running is attached to a signal of that manager.
  manager->deleteLater();
  // A tile deleted meanwhile, or one waiting to be, has nobody to show it.
  if (!tile || !tiles().contains(tile)) {
    emit uploadAllResult(false, "Upload Picture Abort!");
    return;
  }
  if (reply->status == 200) {
    Log()->log("success");
    tile->SetStatus(WidgetImagePreviewStatus::Uploaded, reply->response);
    emit uploadAllResult(true, QString());
  } else {
    Log()->log("failed!");
    tile->SetStatus(WidgetImagePreviewStatus::UploadFailed, QString());
    // An upload that ended without a service code shows as "Upload Picture Failed(101)!", 101
    // being kNoAnswer.
    emit uploadAllResult(false, QString("Upload Picture Failed(%1)!").arg(reply->status));
  }
}

// --- logs ---

bool DialogAdvReport::uploadLogs() {
  // False lets uploadAll go on to the record: the user has not ticked the logs, or their address
  // is already known.
  if (!ui_->checkBox->isChecked() || !ui_->checkBox->property(kLogUrl).toString().isEmpty())
    return false;
  // A worker of an earlier run has handed its zip over by now.
  if (log_worker_.joinable())
    log_worker_.join();
  // Read here, on the dialog's thread, and passed by value so that the worker does not touch the
  // property. An unset property gives 0.
  const int pid = property("render_pid").toInt();
  // Assigning to a std::thread that is still joinable ends the program, hence the join above.
  log_worker_ = std::thread([this, pid] { dumpAndZipLogs(pid); });
  return true;
}

// Runs on log_worker_. Each way out either emits a failure or queues the upload, since otherwise
// the run would never continue. A failed dump is no failure of the step: the log file alone is
// enough.
void DialogAdvReport::dumpAndZipLogs(int pid) {
  const QString dumpPath = TemporaryPath(".dmp");
  const QString zipPath = dumpPath + ".zip";
  const QByteArray dump = QFile::encodeName(dumpPath);
  if (!dumpPath.isEmpty() && WebHost_RenderDump(pid, dump.constData()))
    Log()->log("Generate dmp sucessed :%s", dump.constData());
  else
    Log()->log("Generate dmp failed");
  // The vector below holds bare pointers into this array and into dump, so both must outlive the
  // WebHost_ZipFile call.
  const QByteArray log = QFile::encodeName(Log()->logPathFileName());

  std::vector<const char*> files;
  if (!dumpPath.isEmpty() && Util_IsFileExist(dumpPath))
    files.push_back(dump.constData());
  if (Util_IsFileExist(QFile::decodeName(log)))
    files.push_back(log.constData());
  if (files.empty()) {
    Log()->log("Zip Logs failed：Empty Source!");
    emit uploadAllResult(false, "Zip Logs Failed!");
    return;
  }
  const QByteArray zip = QFile::encodeName(zipPath);
  const bool packed =
      WebHost_ZipFile(zip.constData(), files.data(), static_cast<int>(files.size()), false);
  // The dump goes whether or not packing worked; the log file stays.
  QFile::remove(dumpPath);
  if (!packed) {
    emit uploadAllResult(false, "Zip Logs Failed!");
    return;
  }
  Log()->log("Zip Logs sucessed :%s", zip.constData());
  {
    std::lock_guard<std::mutex> hold(zip_lock_);
    // Set before the call is queued, as the receiver accepts only a path that matches it.
    handed_zip_ = zipPath;
  }
  // Queued, not waited for: the dialog may be closing, and then it removes
  // the zip itself.
  QMetaObject::invokeMethod(this, "UploadLogFilesInMainThread", Qt::QueuedConnection,
                            Q_ARG(QString, zipPath));
}

void DialogAdvReport::UploadLogFilesInMainThread(QString zipPathName) {
  {
    std::lock_guard<std::mutex> hold(zip_lock_);
    // A mismatch means that endSubmission has already removed this zip. Otherwise the path moves
    // from handed_zip_ to uploading_zip_ under one lock, so it stays recorded for removal.
    if (handed_zip_ != zipPathName)
      return;
    handed_zip_.clear();
    uploading_zip_ = zipPathName;
  }
  // A child, so that a closing dialog ends the upload before it goes.
  auto* manager = new NetworkManager(this);
  manager->userObject = ui_->checkBox;
  connect(manager, &NetworkManager::uploadFileResult_Qiniu, manager,
          [this, manager, zipPathName](NetworkReply_Qiniu* reply) {
            onLogZipUploaded(manager, reply, zipPathName);
          });
  if (!manager->UploadFile_Qiniu(zipPathName, Util_GetTemporaryFileName(".zip"), abort_flag_)) {
    manager->deleteLater();
    QFile::remove(zipPathName);
    uploading_zip_.clear();
    emit uploadAllResult(false, "Upload Logs Abort!");
  }
}

void DialogAdvReport::onLogZipUploaded(NetworkManager* manager,
                                       NetworkReply_Qiniu* reply,
                                       const QString& zipPath) {
  QObject* consent = manager->userObject;
  manager->deleteLater();
  // zipPath refers to the copy inside the connected lambda, which is still alive because the
  // manager's deletion is deferred. The zip goes on failure too; as no address was stored, Retry
  // packs a new one.
  QFile::remove(zipPath);
  {
    std::lock_guard<std::mutex> hold(zip_lock_);
    uploading_zip_.clear();
  }
  if (reply->status == 200) {
    // With the address stored, the next uploadAll skips the logs and posts the record.
    consent->setProperty(kLogUrl, reply->response);
    emit uploadAllResult(true, QString());
  } else {
    emit uploadAllResult(false, QString("Upload Logs Failed(%1)!").arg(reply->status));
  }
}

// --- the record ---

void DialogAdvReport::postReport() {
  auto* manager = new NetworkManager(this);
  connect(manager, &NetworkManager::postResult, manager,
          [this, manager](QNetworkReply* reply) { onReportPosted(manager, reply); });

  FeedbackRecord record;
  record.timestamp = QDateTime::currentMSecsSinceEpoch();
  record.app = Util_GetAppNameID();
  record.msg = adviceText();
  record.machineId = Util_GetMachineID();
  record.adviceTypeId = categoryId();
  record.adviceTypeText = categoryText();
  record.classId = class_id_;
  record.userId = user_id_;
  record.ua = HostText(WebHost_GetBrowserUA());
  record.version = Util_GetFileVersion(QString());
  for (const WidgetImagePreviewFull* tile : tiles()) {
    // Tiles without an address, such as empty ones, are left out.
    if (!tile->webPreviewImageUrl().isEmpty())
      record.img << tile->webPreviewImageUrl();
  }
  const QString logUrl = ui_->checkBox->property(kLogUrl).toString();
  if (!logUrl.isEmpty())
    record.log << logUrl;

  // The host's address comes first; the client's own is the fallback.
  QString endpoint = HostText(WebHost_GetAdviceReportUrl());
  if (endpoint.isEmpty())
    endpoint = Feedback_RecordUrl();
  // May live on the stack: Post builds its request from it before returning.
  NetRequestData data(endpoint, {{QNetworkRequest::ContentTypeHeader, "application/json"}});
  manager->Post(&data, FeedbackRecordBody(record));
}

void DialogAdvReport::onReportPosted(NetworkManager* manager, QNetworkReply* reply) {
  manager->deleteLater();
  // Gives 0 when no HTTP answer arrived, which the range check below refuses.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A redirect or any other answer outside 2xx is no acceptance either.
  if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
    // Qt's error code takes precedence over the HTTP status. A 404 therefore shows as 203, Qt's
    // ContentNotFoundError, while a 302 without a Qt error shows as 302.
    const int code = reply->error() != QNetworkReply::NoError ? reply->error() : status;
    emit uploadAllResult(false, QString("Confirm Failed(%1)!").arg(code));
    return;
  }
  showMaskLoadingLayout(false);
  success_panel_->show();
  success_panel_->raise();
  // Also discards a time-out that fell while the record was being posted.
  abort_flag_ = false;
  StaratTimerComfirmTimeOut(false);
  Log()->log("-comfirm advReport success!-");
}
