/*
 * Checks that quit signals come out as a Qt signal in whatever event loop is running, instead of
 * ending the process. The handlers are installed once for the suite, before the application object
 * exists; each test raises signals and then counts the reports in a nested loop.
 */
#include "client/terminate_signals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

class TerminateSignalsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(TerminateSignals::Install());
    static int argc = 1;
    static char name[] = "terminate_signals_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }

  // Runs a loop of its own (as a modal dialog does) until the watch reports.
  static int QuitsSeen(TerminateSignals& watch) {
    int quits = 0;
    QEventLoop loop;
    QObject::connect(&watch, &TerminateSignals::terminateRequested, &loop, [&] {
      ++quits;
      // Stays 50 ms longer so that a second report would still be counted.
      QTimer::singleShot(50, &loop, &QEventLoop::quit);
    });
    // Ends the loop with a count of 0 if nothing is reported.
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return quits;
  }
};

TEST_F(TerminateSignalsTest, EachQuitSignalReachesTheLoopAndTheProcessLives) {
  TerminateSignals watch;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    raise(signal_number);
    EXPECT_EQ(QuitsSeen(watch), 1) << signal_number;
  }
}

TEST_F(TerminateSignalsTest, SignalsBeforeTheWatchExistsWaitAsOneQuit) {
  // Both signals are pending before a watch exists, and they merge into one report.
  raise(SIGTERM);
  raise(SIGTERM);
  TerminateSignals watch;
  EXPECT_EQ(QuitsSeen(watch), 1);
}

}  // namespace
