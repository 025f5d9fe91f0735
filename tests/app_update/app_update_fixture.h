#ifndef TESTS_APP_UPDATE_APP_UPDATE_FIXTURE_H_
#define TESTS_APP_UPDATE_APP_UPDATE_FIXTURE_H_

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "include/cef_process_message.h"
#include "platform/webhost/app_update/app_update_settings.h"
#include "platform/webhost/app_update/update_wnd_interface.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/updater/tree.h"

namespace app_update_test {

// The installed client before an update.
extern const updater_test::Tree kOldApp;

// A private install folder: the client's bundle <dir>/QUORVATEACHER.app and
// a copy of the real updater beside it (work folder <dir>/updater/), with a
// local quality-event collector.
class UpdateInstall {
 public:
  UpdateInstall();

  std::string bundle() const { return dir_.Path("QUORVATEACHER.app"); }
  std::string Work(const std::string& relative) const { return dir_.Path("updater/" + relative); }
  const test_support::TempDir& dir() const { return dir_; }
  // Settings for this install, checking at `check_url`; quitting counts.
  webhost::AppUpdateSettings Settings(const std::string& check_url);
  int quits() const { return quits_; }
  std::string CollectorUrl() const;

 private:
  test_support::TempDir dir_;
  test_support::TestServer collector_;
  std::atomic<int> quits_{0};
};

// Records the controller's calls of the update windows; progress values
// apart. The prompts answer `answer`.
class RecordingUi : public IUpdateWndInterfaceQT {
 public:
  int initView() override;
  void destoryView() override;
  int showUpdateMsg(const char* version, const char* detail) override;
  int showForceUpdateMsg(const char* version, const char* detail) override;
  int updateProgressBegin(bool force) override;
  int showUpdateProgress(long long total, long long done, long long speed) override;
  int showUpdateError(const char* message) override;
  int showUpdateSuccess() override;
  void UpdateInstallSuccess() override;
  int showUpdatedWnd() override;

  int answer = 20;
  std::function<void()> on_progress;
  std::vector<std::string> calls;
  std::vector<std::array<long long, 3>> progress;  // total, done, speed
};

// A process message with int and string arguments in order.
CefRefPtr<CefProcessMessage> PageMessage(const std::string& name,
                                         int id,
                                         const std::string& text = std::string());

// The messages a page receives, and the last result text.
struct PageRecord {
  std::vector<CefRefPtr<CefProcessMessage>> messages;
  std::function<void(CefRefPtr<CefProcessMessage>)> Reply();
  // The result's text; empty before it came.
  std::string Result() const;
};

}  // namespace app_update_test

#endif  // TESTS_APP_UPDATE_APP_UPDATE_FIXTURE_H_
