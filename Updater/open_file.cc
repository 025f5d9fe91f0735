#include <glog/logging.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "include/file_ops.h"
#include "include/updater_settings.h"

extern char** environ;

namespace {

// An opener that fails does so at once; one still running after this has
// handed the file on.
constexpr auto kOpenerVerdict = std::chrono::seconds(5);

// True unless the program could not be started or exited with a failure.
bool Open(const std::string& program, const std::string& file) {
  std::string arg0 = program;
  std::string arg1 = file;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    return false;
  auto deadline = std::chrono::steady_clock::now() + kOpenerVerdict;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int _OpenFileWithApp(const std::string& file, const std::string& app) {
  if (file.empty())
    return -1;
  if (!app.empty()) {
    if (Open(app, file))
      return 0;
    LOG(INFO) << "open failed " << file << " with app:" << app;
    return -1;
  }
  if (Open(GetUpdaterSettings().open_command, file))
    return 0;
  LOG(INFO) << "open failed with default app" << file;
  return -1;
}
