/*
 * Checks that a timer repeats, stops promptly and can be restarted. Callbacks run on the timer's
 * thread and count in atomics, which the tests read from their own.
 */
#include "commlib/thread_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Polls for at most ten seconds, so a loaded machine delays a test rather than failing it.
bool WaitFor(const std::atomic<int>& calls, int count) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (calls < count && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return calls >= count;
}

TEST(ThreadTimerTest, RepeatsUntilStoppedAndNoCallOutlivesTheStop) {
  comm::ThreadTimer timer;
  EXPECT_TRUE(timer.bStop());
  std::atomic<int> calls{0};
  timer.StartTimer(30, [&] { ++calls; });
  EXPECT_FALSE(timer.bStop());
  ASSERT_TRUE(WaitFor(calls, 3));
  timer.StopTimer();
  EXPECT_TRUE(timer.bStop());
  int at_stop = calls;
  // Over six periods of 30 ms, enough for a stray call to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(calls, at_stop);
}

TEST(ThreadTimerTest, StopDoesNotWaitForTheRestOfALongPeriod) {
  std::atomic<int> calls{0};
  auto start = Clock::now();
  {
    comm::ThreadTimer timer;
    timer.StartTimer(60000, [&] { ++calls; });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }  // the destructor stops and joins
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(calls, 0);
}

TEST(ThreadTimerTest, RestartReplacesTheRunningTimer) {
  comm::ThreadTimer timer;
  std::atomic<int> first{0}, second{0};
  timer.StartTimer(10, [&] { ++first; });
  ASSERT_TRUE(WaitFor(first, 1));
  timer.StartTimer(10, [&] { ++second; });
  // Read after StartTimer has returned, when the first callback must no longer run; any later call
  // would change the count.
  int first_at_restart = first;
  ASSERT_TRUE(WaitFor(second, 2));
  EXPECT_EQ(first, first_at_restart);
}

}  // namespace
