/*
 * Opens a target with an external program, "xdg-open" unless SetExternalOpener names another.
 * OpenExternal copies the current program name under the mutex and leaves starting and waiting to
 * a detached thread, so the caller never waits for the program.
 */
#include "src/common/v8handler/external_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "src/common/util/util.h"

extern char** environ;

namespace client {
namespace {

std::mutex& OpenerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& OpenerProgram() {
  // Never deleted, so the string stays usable while static objects are destroyed at exit.
  static std::string* program = new std::string("xdg-open");
  return *program;
}

std::string CurrentOpener() {
  std::lock_guard<std::mutex> lock(OpenerMutex());
  return OpenerProgram();
}

// Takes copies because the detached thread can outlive the caller's strings.
void RunOpener(std::string program, std::string target) {
  char* argv[] = {&program[0], &target[0], nullptr};
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself.
  if (result != 0) {
    util::error("openExternal cannot start %s: %d", program.c_str(), result);
    return;
  }
  int status = 0;
  // Waiting reaps the child, which would otherwise remain a zombie; a wait interrupted by a signal
  // is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool OpenExternal(const std::string& target) {
  // The program would read a leading dash as an option.
  if (!target.empty() && target[0] == '-') {
    util::error("openExternal refuses an option-like target: %s", target.c_str());
    return false;
  }
  std::thread(RunOpener, CurrentOpener(), target).detach();
  // True means only that the thread was started; a failed launch is just logged.
  return true;
}

void SetExternalOpener(const std::string& program) {
  std::lock_guard<std::mutex> lock(OpenerMutex());
  OpenerProgram() = program;
}

}  // namespace client
