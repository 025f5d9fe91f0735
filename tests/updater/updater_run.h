#ifndef TESTS_UPDATER_UPDATER_RUN_H_
#define TESTS_UPDATER_UPDATER_RUN_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/update_relay/updater_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace updater_test {

// One run of the real updater program from a copy in a fresh install
// folder (<dir>/updater.app/Contents/MacOS/updater, work folder <dir>/),
// with a local HTTPS quality-event collector.
class UpdaterRun {
 public:
  UpdaterRun();
  ~UpdaterRun();

  // A file or folder of the work folder.
  std::string Work(const std::string& relative) const { return dir_.Path(relative); }
  const std::string& dir() const { return dir_.path(); }
  test_support::TestServer& collector() { return collector_; }

  // An extra "NAME=value" for the updater's environment; before Start.
  void AddEnvironment(std::string entry) { environment_.push_back(std::move(entry)); }
  // The program to start instead of the updater's copy, e.g. a wrapper that
  // execs it (Program()) with changed limits; before Start.
  void SetLauncher(std::string program) { launcher_ = std::move(program); }
  std::string Program() const { return dir_.Path("updater.app/Contents/MacOS/updater"); }
  void Start(std::optional<std::string> argument, int stdin_fd = -1);
  update_relay::UpdaterClient& client() { return client_; }

  // The next report, or nullopt when none comes within 10 seconds or the
  // conversation ended.
  std::optional<update_relay::Report> NextReport();
  // Sends no more requests and reads every report up to the end.
  std::vector<update_relay::Report> ReportsToEnd();
  // Closes the conversation and waits for the updater; its exit code, or -1
  // when it did not exit normally.
  int Finish();

  std::string Stdout() const;
  std::string Stderr() const;
  // (event, err_msg) of every record the collector received, in order.
  std::vector<std::pair<std::string, std::string>> Events() const;
  std::vector<std::string> EventBodies() const;

 private:
  test_support::TempDir dir_;
  test_support::TempDir output_;
  test_support::TestServer collector_;
  update_relay::UpdaterClient client_;
  std::vector<std::string> environment_;
  std::string launcher_;
  int stdout_fd_ = -1;
  int stderr_fd_ = -1;
};

}  // namespace updater_test

#endif  // TESTS_UPDATER_UPDATER_RUN_H_
