#ifndef CLIENT_UPDATE_WND_MANAGER_H_
#define CLIENT_UPDATE_WND_MANAGER_H_

#include <QObject>

#include "platform/webhost/app_update/update_wnd_interface.h"

class QMainWindow;

// The update windows as the update controller drives them, each step
// recorded as an update event. The prompts and the up-to-date window run
// modally on the calling thread, which must be the GUI thread. Every other
// report may come from any thread: the progress values always reach the
// progress window open at that time through the GUI thread's queue, and
// the start, error, success and install-started reports act on the GUI
// thread (at once when they come there). An error that ends the progress
// window is told to the user, to whom the next check offers the update
// again (a forced one too: the client goes on meanwhile). Once the install
// has started and the progress window closed on a success, the client
// closes all its windows without asking. Lives as long as its main window,
// the parent of every window it opens.
class CUpdateWndManager : public QObject, public IUpdateWndInterfaceQT {
  Q_OBJECT

 public:
  explicit CUpdateWndManager(QMainWindow* mainWindow);
  // Cancels a running update, if the controller still exists.
  ~CUpdateWndManager() override;

  int initView() override;
  void destoryView() override;
  // 20: update now; 10: later, closed or refused; 0: otherwise.
  int showUpdateMsg(const char* version, const char* detail) override;
  int showForceUpdateMsg(const char* version, const char* detail) override;
  int updateProgressBegin(bool force) override;
  int showUpdateProgress(long long total, long long done, long long speed) override;
  int showUpdateError(const char* message) override;
  int showUpdateSuccess() override;
  void UpdateInstallSuccess() override;
  int showUpdatedWnd() override;

 public slots:
  // Runs the progress window; a run that ends other than by a success
  // cancels and resets the update, and one that an error ended says so.
  void slot_updateProgressBegin(bool bforce);
  void slot_updateInstallSuccess();

 private:
  int prompt(bool force, const char* version, const char* detail);
  // Runs `step` on the GUI thread: at once when called there, else queued.
  template <typename Step>
  void onGuiThread(Step step);
  void updatingWindowClosed();
  void quitAppForUpdate();

  QMainWindow* main_window_;
  bool progress_window_closed_ = false;
  bool install_started_ = false;
  // An error report has ended the open progress window.
  bool download_failed_ = false;
};

#endif  // CLIENT_UPDATE_WND_MANAGER_H_
