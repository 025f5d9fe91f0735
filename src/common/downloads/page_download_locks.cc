/*
 * Serialises workers by path through a set of the paths in use. The mutex guards just the set and
 * is not held for the lifetime of a path lock.
 */
#include "src/common/downloads/page_download_locks.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace downloads {
namespace {

struct HeldPaths {
  std::mutex mutex;
  std::condition_variable released;
  std::set<std::string> paths;
};

// Never destroyed: detached workers may still hold a lock while the process
// exits.
HeldPaths& Held() {
  static HeldPaths* held = new HeldPaths;
  return *held;
}

}  // namespace

ScopedPathLock::ScopedPathLock(std::string path) : path_(std::move(path)) {
  HeldPaths& held = Held();
  std::unique_lock<std::mutex> lock(held.mutex);
  // Not reentrant: a thread that asks again for a path it already holds waits forever.
  held.released.wait(lock, [&] { return held.paths.count(path_) == 0; });
  held.paths.insert(path_);
}

ScopedPathLock::~ScopedPathLock() {
  HeldPaths& held = Held();
  {
    std::lock_guard<std::mutex> lock(held.mutex);
    held.paths.erase(path_);
  }
  // All waiters share one condition, so notify_one could wake a worker that waits for another path
  // and leave the right one asleep.
  held.released.notify_all();
}

}  // namespace downloads
