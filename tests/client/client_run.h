#ifndef TESTS_CLIENT_CLIENT_RUN_H_
#define TESTS_CLIENT_CLIENT_RUN_H_

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/own_xvfb.h"
#include "tests/support/temp_dir.h"

namespace client_test {

// The text of a file that the build put in its bundle's Resources folder.
std::string BuiltResource(const std::string& name);

// A private install of the real client for one test: the built program
// copied into an install layout of its own that shares the built helper
// module, media libraries and start page, with the given config.json and
// public_config.json; the user's data, state and runtime folders lie in the
// same temporary folder.
class ClientInstall {
 public:
  ClientInstall(const std::string& config_json, const std::string& public_config_json);

  const test_support::TempDir& dir() const { return dir_; }
  std::string program() const;
  std::string data_home() const { return dir_.Path("data"); }
  std::string state_home() const { return dir_.Path("state"); }
  std::string runtime_dir() const { return dir_.Path("runtime"); }
  // The files of the client's log folder.
  std::vector<std::string> LogFiles() const;

 private:
  test_support::TempDir dir_;
};

// The client running from an install, on $DISPLAY or the given display.
// Each entry of `environment` is "NAME=value", or "NAME" to leave NAME unset.
// The test process is the subreaper of what the client starts, so that
// processes it leaves behind are seen (and ended) here.
class ClientProcess {
 public:
  explicit ClientProcess(const ClientInstall& install,
                         const std::vector<std::string>& environment = {},
                         const std::string& display = "");
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal_number) const;
  bool Running();
  // The exit status, or -1 when it did not end within timeout_ms (it is
  // killed then).
  int WaitExit(int timeout_ms = 10000);
  // What the client wrote to standard error.
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string errors_path_;
};

// A file of /proc as it is now; empty when the process has gone (reading
// through a stream would throw then).
std::string ReadProcText(const std::string& path);

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent);

// True when every process the client started has ended within
// timeout_ms; those still there afterwards are killed.
bool NoProcessLeft(int timeout_ms = 5000);

// Whether the desktops of this run have a window manager: the client's
// end-to-end tests run on bare X servers and, with
// QUORVAT_TEST_WINDOW_MANAGER=openbox, under openbox.
bool WindowManagerWanted();

class OwnWindowManager;

// An X server of its own with one screen of the given size, with a window
// manager when asked for (and then only once it manages the windows):
// openbox with its stock configuration, where Alt+F4 closes the focused
// window.
class OwnXServer {
 public:
  OwnXServer(int width, int height, bool window_manager = WindowManagerWanted());
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // ":N", empty when the server (or the asked-for window manager) did not
  // start.
  const std::string& display() const { return display_; }
  bool has_window_manager() const;

 private:
  test_support::OwnXvfb server_;
  std::unique_ptr<OwnWindowManager> window_manager_;
  std::string display_;
};

}  // namespace client_test

#endif  // TESTS_CLIENT_CLIENT_RUN_H_
