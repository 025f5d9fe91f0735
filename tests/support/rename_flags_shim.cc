/*
 * Stands in for the C library's renameat2, counting calls that carry flags and failing them on
 * request; the rest go to the kernel.
 */
#include "tests/support/rename_flags_shim.h"

#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> g_unsupported{false};
std::atomic<int> g_calls_with_flags{0};

}  // namespace

extern "C" int renameat2(int old_dir,
                         const char* old_path,
                         int new_dir,
                         const char* new_path,
                         unsigned int flags) {
  if (flags != 0) {
    // Counted before the refusal, so refused calls are included.
    ++g_calls_with_flags;
    if (g_unsupported) {
      errno = EINVAL;
      return -1;
    }
  }
  // Calling renameat2 by name here would recurse into this function.
  return static_cast<int>(syscall(SYS_renameat2, old_dir, old_path, new_dir, new_path, flags));
}

namespace test_support {

void SetRenameFlagsUnsupported(bool unsupported) {
  g_unsupported = unsupported;
}

int RenameCallsWithFlags() {
  return g_calls_with_flags;
}

}  // namespace test_support
