#include "platform/webhost/app_update/app_update_restart.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace webhost {
namespace {

// Descriptor 3 is the read end of a pipe whose only write end this process
// holds until it ends; the command is passed as the script's arguments, so
// no part of it is ever read as shell text.
constexpr char kWaiterScript[] = "read -r _ <&3; exec 3<&-; exec \"$@\"";
constexpr int kWaitFd = 3;

}  // namespace

bool StartAfterExit(const std::vector<std::string>& command, std::string* error) {
  if (command.empty() || command.front().empty()) {
    *error = "no command to start";
    return false;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + strerror(errno);
    return false;
  }
  std::vector<std::string> args{"/bin/sh", "-c", kWaiterScript, "sh"};
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], kWaitFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (rc != 0) {
    close(ends[1]);
    *error = std::string("cannot start the restart waiter: ") + strerror(rc);
    return false;
  }
  // The write end stays open, close-on-exec, until this process ends.
  return true;
}

}  // namespace webhost
