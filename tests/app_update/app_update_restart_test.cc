// "restart" starts the client again only after it has ended: a client
// process whose silent update installs at its check.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app_update/app_update_fixture.h"
#include "tests/support/test_ca.h"
#include "tests/updater/tree.h"
#include "tests/updater/update_fixture.h"

extern char** environ;

namespace app_update_test {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TestServer;
using test_support::WriteFile;

// Runs a program to its end and gives its exit code, or -1 if it could not be started or was
// killed by a signal. The first argument must be a path, because posix_spawn does not search PATH.
int RunClient(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  // The argument array has to end with a null pointer.
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls for up to 10 seconds (200 times 50 ms). The restarted program is not a child this test
// could wait for, so its file is the only sign of it.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 200 && !fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return fs::exists(path);
}

TEST(AppUpdateRestartTest, SilentInstallEndsTheClientWhichStartsAgainAfterwards) {
  UpdateInstall install;
  const std::string client(6000, 'n');
  const std::string package = install.Work("Downloads/package.zip");
  WriteFile(package, updater_test::ZipBytes({{"Contents/MacOS/client", client, 0, true}}));
  // Together with the package above, this looks like a silent download that has already finished.
  // Its version matches the server's answer, so the check can install at once.
  WriteFile(
      install.Work("Available.json"),
      "{\"strategy\":\"silent\",\"version\":\"2.0.0\",\"success\":1,\"path\":\"" + package + "\"}");
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/check", 200, updater_test::UpdateAnswer("silent", "2.0.0", server.Url("/pkg")),
               "application/json");

  const std::string markers = install.dir().Path("markers");
  fs::create_directories(markers);
  const std::string program = install.dir().Path("restarted.sh");
  // The client writes "quit" 300 ms after its controller is gone. A restart that didn't wait for
  // the process to end would find no such file and write "before".
  WriteFile(program,
            "#!/bin/sh\n[ -e \"$1/quit\" ] && state=after || state=before\n"
            "echo \"$state\" > \"$1/restarted\"\n");
  fs::permissions(program, fs::perms(0755));

  // Exit code 0 means the controller ended the client; had the client's own 30 second limit ended
  // it, the code would be 1.
  EXPECT_EQ(
      RunClient({RESTART_CLIENT, install.bundle(), server.Url("/check"),
                 test_support::TestCa::Get().ca_file, install.CollectorUrl(), program, markers}),
      0);
  ASSERT_TRUE(WaitForFile(markers + "/restarted"));
  EXPECT_EQ(ReadFile(markers + "/restarted"), "after\n");
  EXPECT_EQ(updater_test::ReadTree(install.bundle()),
            updater_test::Overlay(kOldApp, {{"Contents/MacOS/client", client}}));
  // The prepared package was used, so nothing was fetched.
  EXPECT_EQ(server.RequestCount("/pkg"), 0u);
}

}  // namespace
}  // namespace app_update_test
