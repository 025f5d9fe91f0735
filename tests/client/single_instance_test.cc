#include "client/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }

  test_support::TempDir dir_;
  std::string folder_ = dir_.Path("QUORVATEACHER");
};

bool PumpUntil(const bool& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done;
}

TEST_F(SingleInstanceTest, SecondStartRaisesTheFirstAndMayNotRun) {
  SingleInstance first(folder_);
  ASSERT_TRUE(first.Acquire());
  ASSERT_TRUE(first.Listen());
  bool raised = false;
  QObject::connect(&first, &SingleInstance::raiseRequested, [&] { raised = true; });

  SingleInstance second(folder_);
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(second.AskRunningToRaise());
  EXPECT_TRUE(PumpUntil(raised));

  struct stat info;
  ASSERT_EQ(stat(folder_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The lock goes with its process however it ends, and a socket file left
// behind by a killed client does not stop the next one.
TEST_F(SingleInstanceTest, KilledClientLeavesNothingThatBlocksTheNext) {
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
  EXPECT_FALSE(SingleInstance(folder_).Acquire());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  SingleInstance next(folder_);
  EXPECT_TRUE(next.Acquire());
  EXPECT_TRUE(next.Listen());
  EXPECT_TRUE(next.AskRunningToRaise());
  close(ready[0]);
  close(ready[1]);
}

// A folder someone else could enter is not used; the start goes on without
// the lock rather than not at all.
TEST_F(SingleInstanceTest, FolderThatIsNotPrivateIsNotUsed) {
  ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
  SingleInstance first(folder_);
  EXPECT_TRUE(first.Acquire());
  EXPECT_FALSE(first.Listen());
  EXPECT_FALSE(test_support::Exists(folder_ + "/instance.lock"));
}

}  // namespace
