/*
 * Crashes forked children on purpose and checks, from the parent, what crash reporting left on
 * disk. CrashChild starts reporting in the child, sets keys and runs one fault; the parent takes
 * the wait status and then reads the dump out of the same folder. Forking keeps both the fault and
 * the installed reporting out of the test process.
 */
#include "platform/crashpad/crashpad.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

__attribute__((noinline)) int Recurse(volatile int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  // Depth counts up from 0. With at least 1 KiB per frame, an 8 MiB stack is gone after about 8000
  // calls, long before this exit applies.
  if (depth < 0)
    return frame[0];
  // Using frame[0] after the call keeps this from being a tail call, so each level holds on to its
  // frame.
  return Recurse(depth + 1) + frame[0];
}

// A write to a page without access: a real fault that no sanitizer
// intercepts first.
void ProtectedWrite() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

void Abort() {
  abort();
}

void StackOverflow() {
  Recurse(0);
}

void RaiseBus() {
  raise(SIGBUS);
}

// Runs `fault` in a child that started crash reporting into `folder`; the
// child's wait status.
int CrashChild(const std::string& folder, void (*fault)()) {
  pid_t pid = fork();
  if (pid == 0) {
    // 90 means reporting did not start, 91 below that the fault returned. Either is a normal exit,
    // so the caller's WIFSIGNALED check fails and prints the status.
    if (!crash_start(folder, "https://dumps.invalid/upload"))
      _exit(90);
    crash_set_key("channel", "beta");
    crash_set_key("removed", "x");
    // An empty value takes the key out again; the dump must not contain the word at all.
    crash_set_key("removed", "");
    fault();
    _exit(91);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::vector<fs::path> Dumps(const std::string& folder) {
  std::vector<fs::path> dumps;
  for (auto& e : fs::directory_iterator(folder))
    dumps.push_back(e.path());
  return dumps;
}

TEST(CrashpadTest, FatalSignalLeavesOneDump) {
  struct Case {
    const char* name;
    void (*fault)();
    int signo;
  } cases[] = {
      {"protected write", ProtectedWrite, SIGSEGV},
      {"abort", Abort, SIGABRT},
      {"stack overflow", StackOverflow, SIGSEGV},
      {"bus error", RaiseBus, SIGBUS},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    std::string folder = dir.Path("work/dumps");
    int status = CrashChild(folder, c.fault);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signo) << c.name;
    auto dumps = Dumps(folder);
    ASSERT_EQ(dumps.size(), 1u) << c.name;
    EXPECT_EQ(dumps[0].extension(), ".dmp");
    std::string dump = test_support::ReadFile(dumps[0]);
    EXPECT_NE(dump.find("signal: " + std::to_string(c.signo) + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\ntime: "), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nserver: https://dumps.invalid/upload\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nkey: channel=beta\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("removed"), std::string::npos) << dump;
    size_t trace = dump.find("\nbacktrace:\n");
    ASSERT_NE(trace, std::string::npos) << dump;
    // The heading is 12 characters long, so at least 9 more must follow it.
    EXPECT_GT(dump.size(), trace + 20) << "no frames: " << dump;
  }
}

TEST(CrashpadTest, RefusesAFolderItCannotMake) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.Path("file"), "x");
  pid_t pid = fork();
  // The child exits with 0 when both starts are refused: one folder would lie below a regular
  // file, the other has no name.
  if (pid == 0)
    _exit(crash_start(dir.Path("file/dumps"), "") || crash_start("", "") ? 1 : 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
