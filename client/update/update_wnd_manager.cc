/*
 * Turns the update controller's reports into windows and finally into the client's exit. Prompts
 * run modally and return a number. The progress window runs a nested event loop in
 * slot_updateProgressBegin; that loop keeps serving the reports queued from other threads, which
 * find the window through g_updatingWnd. Success accepts the window and an error rejects it, and
 * the slot reads the result to decide whether to cancel. Quitting waits for both the window's
 * destruction and the install's start.
 */
#include "client/update/update_wnd_manager.h"

#include <QMainWindow>
#include <QPointer>

#include <utility>

#include "client/dialogs/dialog_message_box.h"
#include "client/log_config/quality_events.h"
#include "client/util/app_flags.h"
#include "client/util/close_every_window.h"
#include "client/update/chosen_text.h"
#include "client/update/dialog_update.h"
#include "client/update/dialog_updated.h"
#include "client/update/dialog_updating.h"
#include "platform/webhost/app_update/app_update.h"

namespace {

constexpr int kUpdateNow = 20;
constexpr int kLater = 10;
constexpr char kProgress[] = "update_progress";

// The open progress window; read and written on the GUI thread only.
DialogUpdating* g_updatingWnd = nullptr;

// The parent may delete the dialog during its run; closing gives 0 then.
int ExecAndDelete(QDialog* dialog) {
  QPointer<QDialog> guard(dialog);
  const int result = dialog->exec();
  // The guard is null if the parent has already deleted the dialog, and deleting null does
  // nothing, so it is freed once either way.
  delete guard.data();
  return result;
}

// Compares addresses only, since destroyed is emitted when the derived parts of the window are
// already gone. The test keeps an older window's end from clearing a newer window's pointer.
void ForgetUpdatingWindow(QObject* window) {
  if (g_updatingWnd == window)
    g_updatingWnd = nullptr;
}

}  // namespace

template <typename Step>
void CUpdateWndManager::onGuiThread(Step step) {
  // A queued step has this object as its context, so Qt drops it if the manager is destroyed
  // first.
  if (Util_IsCurrentInMainThread())
    step();
  else
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

CUpdateWndManager::CUpdateWndManager(QMainWindow* mainWindow)
    : QObject(mainWindow), main_window_(mainWindow) {}

CUpdateWndManager::~CUpdateWndManager() {
  // The client releases the controller before its main window goes.
  if (CAppUpdate* update = CAppUpdate::ExistingInstance())
    update->cancel_update();
}

int CUpdateWndManager::initView() {
  return 0;
}

void CUpdateWndManager::destoryView() {}

int CUpdateWndManager::showUpdateMsg(const char* version, const char* detail) {
  RecordQualityEvent(kProgress, "showUpdateMsg");
  return prompt(false, version, detail);
}

int CUpdateWndManager::showForceUpdateMsg(const char* version, const char* detail) {
  RecordQualityEvent(kProgress, "showForceUpdateMsg");
  return prompt(true, version, detail);
}

int CUpdateWndManager::prompt(bool force, const char* version, const char* detail) {
  auto* dialog = new DialogUpdate(main_window_, force);
  if (force)
    dialog->setForceUpdateMessage(version, detail);
  else
    dialog->setUpdateMessage(version, detail);
  switch (ExecAndDelete(dialog)) {
    // A dialog deleted by its parent during the run also lands here, since its 0 equals
    // QDialog::Rejected.
    case QDialog::Rejected:
      return kLater;
    case QDialog::Accepted:
      RecordQualityEvent("update_strategy", force ? "force" : "promot");
      return kUpdateNow;
    default:
      return 0;
  }
}

int CUpdateWndManager::updateProgressBegin(bool force) {
  RecordQualityEvent(kProgress, "updateProgressBegin");
  // Queued even on the GUI thread: a direct call would hold the controller in the window's event
  // loop until the download ended.
  QMetaObject::invokeMethod(this, "slot_updateProgressBegin", Qt::QueuedConnection,
                            Q_ARG(bool, force));
  return 0;
}

void CUpdateWndManager::slot_updateProgressBegin(bool bforce) {
  RecordQualityEvent(kProgress, "slot_updateProgressBegin");
  auto* dialog = new DialogUpdating(main_window_, bforce);
  // exec runs an event loop in which the main window may go, taking its children, this manager and
  // the dialog, along. Both guards are tested afterwards for that reason.
  QPointer<DialogUpdating> guard(dialog);
  QPointer<CUpdateWndManager> self(this);
  g_updatingWnd = dialog;
  download_failed_ = false;
  connect(dialog, &QObject::destroyed, &ForgetUpdatingWindow);
  dialog->ResetUpdateProgress();
  const int result = dialog->exec();
  // Forgotten before the cancel, so that late reports find no window to act on.
  ForgetUpdatingWindow(dialog);
  if (result != QDialog::Accepted) {
    if (CAppUpdate* update = CAppUpdate::ExistingInstance()) {
      update->cancel_update();
      update->reset_status();
    }
  }
  // Emits destroyed, which after a success runs updatingWindowClosed and may start the quit.
  delete guard.data();
  // self comes first because download_failed_ is a member and may be gone.
  if (self && download_failed_) {
    download_failed_ = false;
    DialogMessageBox::critical(
        main_window_, Util_ChosenText("Update", "升级"),
        Util_ChosenText("The update could not be downloaded. It will be offered again.",
                        "更新下载失败，之后会再次提示升级。"));
  }
}

int CUpdateWndManager::showUpdateProgress(long long total, long long done, long long speed) {
  // The window is looked up when the values arrive: it may close meanwhile.
  QMetaObject::invokeMethod(
      this,
      [total, done, speed] {
        if (g_updatingWnd)
          g_updatingWnd->UpdateProgress(total, done, speed);
      },
      Qt::QueuedConnection);
  return 0;
}

int CUpdateWndManager::showUpdateError(const char* message) {
  // A null message becomes empty text, and the named array keeps the bytes alive for the call
  // below.
  const QByteArray event = "showUpdateError : " + QByteArray(message ? message : "");
  RecordQualityEvent(kProgress, event.constData());
  onGuiThread([this] {
    if (!g_updatingWnd)
      return;
    // An error and the user's cancel both end in Rejected; this flag lets the slot tell them apart
    // and show the message.
    download_failed_ = true;
    g_updatingWnd->reject();
  });
  return 0;
}

int CUpdateWndManager::showUpdateSuccess() {
  onGuiThread([this] {
    if (!g_updatingWnd)
      return;
    RecordQualityEvent(kProgress, "showUpdateSuccess");
    // Connected on success only, so a cancelled window never counts as closed for the quit. The
    // unique connection keeps a repeated report from connecting twice.
    connect(g_updatingWnd, &QObject::destroyed, this, &CUpdateWndManager::updatingWindowClosed,
            Qt::UniqueConnection);
    g_updatingWnd->accept();
  });
  return 0;
}

void CUpdateWndManager::updatingWindowClosed() {
  RecordQualityEvent(kProgress, "updating window closed!");
  progress_window_closed_ = true;
  quitAppForUpdate();
}

void CUpdateWndManager::UpdateInstallSuccess() {
  RecordQualityEvent(kProgress, "UpdateInstallSuccess");
  QMetaObject::invokeMethod(
      this, "slot_updateInstallSuccess",
      Util_IsCurrentInMainThread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void CUpdateWndManager::slot_updateInstallSuccess() {
  RecordQualityEvent(kProgress, "update start install success!");
  install_started_ = true;
  quitAppForUpdate();
}

void CUpdateWndManager::quitAppForUpdate() {
  // The two events may come in either order. If the install starts while the window is still open,
  // this first call returns and the window's destruction calls again.
  if (!progress_window_closed_ || !install_started_)
    return;
  RecordQualityEvent(kProgress, "client now close!");
  // Set before the closing, so that code asking Util_IsAppWillBeForceTerminated during those
  // closes gets true.
  g_IsAppWillBeForceTerminated = true;
  CloseEveryWindow();
}

int CUpdateWndManager::showUpdatedWnd() {
  RecordQualityEvent(kProgress, "showUpdatedWnd");
  return ExecAndDelete(new DialogUpdated(main_window_));
}
