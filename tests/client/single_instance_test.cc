/*
 * Checks that one client at a time holds a folder's lock, and that a second start can ask the
 * holder to raise itself. The tests follow the order a start uses: Acquire takes the lock, the
 * holder then calls Listen, and a start that finds the lock taken calls AskRunningToRaise. Each
 * test works below its own temporary folder, so locks and sockets of one test don't meet those of
 * another. Folders gives the places a start tries in turn.
 */
#include "client/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  // The application is made once for the suite. Qt keeps using argc and argv for as long as it
  // lives, so both are static.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }

  test_support::TempDir dir_;
  std::string folder_ = dir_.Path("QUORVATEACHER");
};

// The flag comes by reference, so a slot run inside processEvents can end the loop. After 3
// seconds without it the result is false.
bool PumpUntil(const bool& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done;
}

using Lock = SingleInstance::Lock;

TEST_F(SingleInstanceTest, SecondStartRaisesTheFirstAndMayNotRun) {
  SingleInstance first(folder_);
  ASSERT_EQ(first.Acquire(), Lock::kOurs);
  ASSERT_TRUE(first.Listen());
  bool raised = false;
  QObject::connect(&first, &SingleInstance::raiseRequested, [&] { raised = true; });

  // Both objects live in one process, so the lock has to shut out a second object as well as a
  // second process.
  SingleInstance second(folder_);
  EXPECT_EQ(second.Acquire(), Lock::kHeldByAnother);
  EXPECT_TRUE(second.AskRunningToRaise());
  EXPECT_TRUE(PumpUntil(raised));

  struct stat info;
  ASSERT_EQ(stat(folder_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The lock goes with its process however it ends, and a socket file left
// behind by a killed client does not stop the next one.
TEST_F(SingleInstanceTest, KilledClientLeavesNothingThatBlocksTheNext) {
  // The child writes one byte once it has called Acquire and Listen. The parent's read blocks
  // until then, so its own Acquire can't run too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    SingleInstance held(folder_);
    held.Acquire();
    held.Listen();
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1)
      _exit(1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(SingleInstance(folder_).Acquire(), Lock::kHeldByAnother);
  kill(child, SIGKILL);
  // Once waitpid returns, the child has ended and the kernel has closed its descriptors; without
  // it the next Acquire could still meet the old lock.
  waitpid(child, nullptr, 0);

  SingleInstance next(folder_);
  EXPECT_EQ(next.Acquire(), Lock::kOurs);
  EXPECT_TRUE(next.Listen());
  EXPECT_TRUE(next.AskRunningToRaise());
  close(ready[0]);
  close(ready[1]);
}

// A fresh profile has none of the folders on the way: they are made, each
// private, before the lock is taken.
TEST_F(SingleInstanceTest, MissingFoldersOnTheWayAreMadePrivate) {
  const std::string deep = dir_.Path("home/.local/share/QUORVATEACHER");
  SingleInstance first(deep);
  ASSERT_EQ(first.Acquire(), Lock::kOurs) << first.failure();
  EXPECT_EQ(SingleInstance(deep).Acquire(), Lock::kHeldByAnother);
  for (const char* made :
       {"home", "home/.local", "home/.local/share", "home/.local/share/QUORVATEACHER"}) {
    struct stat info;
    ASSERT_EQ(stat(dir_.Path(made).c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
}

// A folder someone else could enter, or one that cannot be made, holds no
// lock and says why; the start then looks at the next folder.
TEST_F(SingleInstanceTest, FolderThatCannotHoldTheLockSaysWhy) {
  // Mode 0755 lets group and others read and enter the folder, so Acquire refuses it and leaves no
  // lock file in it.
  ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
  SingleInstance open_to_others(folder_);
  EXPECT_EQ(open_to_others.Acquire(), Lock::kUnavailable);
  EXPECT_NE(open_to_others.failure().find("not a folder private"), std::string::npos);
  EXPECT_FALSE(open_to_others.Listen());
  EXPECT_FALSE(test_support::Exists(folder_ + "/instance.lock"));

  // A plain file stands where a parent folder is needed, so mkdir fails whatever rights the user
  // has.
  test_support::WriteFile(dir_.Path("file"), "");
  SingleInstance under_a_file(dir_.Path("file/QUORVATEACHER"));
  EXPECT_EQ(under_a_file.Acquire(), Lock::kUnavailable);
  EXPECT_NE(under_a_file.failure().find("cannot make"), std::string::npos);
}

TEST_F(SingleInstanceTest, LaterFoldersBackTheFirstUp) {
  setenv("XDG_RUNTIME_DIR", dir_.Path("run").c_str(), 1);
  setenv("XDG_DATA_HOME", dir_.Path("data").c_str(), 1);
  setenv("TMPDIR", dir_.path().c_str(), 1);
  const std::vector<std::string> folders = SingleInstance::Folders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], dir_.Path("run/QUORVATEACHER"));
  EXPECT_EQ(folders[1], dir_.Path("data/QUORVATEACHER"));
  // The last choice carries the user id: for uid 1000 it is quorvat-1000/QUORVATEACHER below
  // TMPDIR.
  EXPECT_EQ(folders[2], dir_.Path("quorvat-" + std::to_string(getuid()) + "/QUORVATEACHER"));
  // An unset variable drops its folder from the list, so the data folder moves up to the front.
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SingleInstance::Folders().front(), dir_.Path("data/QUORVATEACHER"));
  EXPECT_EQ(SingleInstance::Folders().size(), 2u);
  unsetenv("XDG_DATA_HOME");
  unsetenv("TMPDIR");
}

}  // namespace
