#ifndef SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_LOCKS_H_
#define SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_LOCKS_H_

#include <string>

namespace downloads {

// Holds a process-wide lock on one target path for its lifetime, so that two
// workers for the same target (which would share one temporary file) run
// one after the other. Different paths never wait for each other.
class ScopedPathLock {
 public:
  explicit ScopedPathLock(std::string path);
  ~ScopedPathLock();
  ScopedPathLock(const ScopedPathLock&) = delete;
  ScopedPathLock& operator=(const ScopedPathLock&) = delete;

 private:
  std::string path_;
};

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_LOCKS_H_
