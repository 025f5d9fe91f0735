#include "src/common/v8handler/external_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "src/common/util/util.h"

extern char** environ;

namespace client {
namespace {

struct Opening {
  std::string program;
  std::string target;
};

// The openings not yet started, run one after the other by one worker thread,
// so that a page calling in a loop never has more than one opener running.
struct OpenerQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::string program = "xdg-open";
  std::deque<Opening> waiting;
  bool worker_started = false;
};

// Never destroyed: the detached worker may still wait on it while the
// process exits.
OpenerQueue& Queue() {
  static OpenerQueue* queue = new OpenerQueue;
  return *queue;
}

void RunOpener(Opening opening) {
  char* argv[] = {&opening.program[0], &opening.target[0], nullptr};
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, opening.program.c_str(), nullptr, nullptr, argv, environ);
  if (result != 0) {
    util::error("openExternal cannot start %s: %d", opening.program.c_str(), result);
    return;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void RunWorker() {
  OpenerQueue& queue = Queue();
  for (;;) {
    Opening next;
    {
      std::unique_lock<std::mutex> lock(queue.mutex);
      queue.ready.wait(lock, [&] { return !queue.waiting.empty(); });
      next = std::move(queue.waiting.front());
      queue.waiting.pop_front();
    }
    RunOpener(std::move(next));
  }
}

}  // namespace

bool OpenExternal(const std::string& target) {
  if (!target.empty() && target[0] == '-') {
    util::error("openExternal refuses an option-like target: %s", target.c_str());
    return false;
  }
  OpenerQueue& queue = Queue();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.waiting.push_back({queue.program, target});
    if (!queue.worker_started) {
      std::thread(RunWorker).detach();
      queue.worker_started = true;
    }
  }
  queue.ready.notify_one();
  return true;
}

void SetExternalOpener(const std::string& program) {
  OpenerQueue& queue = Queue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.program = program;
}

}  // namespace client
