/*
 * Checks the event that wakes a worker thread and the worker loop built on it. Counter runs such a
 * loop until it is told to quit and counts separately whether a tick or a wake-up ended each wait.
 * The tests compare these counts with the time that passed, so their bounds leave room for
 * scheduling.
 */
#include "client/log_config/background_writer.h"

#include <QObject>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "client/log_config/simple_event.h"

namespace {

using std::chrono::milliseconds;

// Activations are counted, not merged: two posted beforehand release two waits, and the third
// times out.
TEST(SimpleEvent, EveryActivationReleasesExactlyOneWait) {
  QSimpleEvent event;
  event.active();
  event.active();
  EXPECT_EQ(event.WaitForActive(0), QSimpleEvent::kActivated) << "posted before the wait";
  EXPECT_EQ(event.WaitForActive(0), QSimpleEvent::kActivated);
  EXPECT_EQ(event.WaitForActive(50), QSimpleEvent::kTimedOut);

  std::thread later([&] {
    std::this_thread::sleep_for(milliseconds(50));
    event.active();
  });
  EXPECT_EQ(event.WaitForActive(), QSimpleEvent::kActivated);
  later.join();
}

// A worker that counts what woke it.
class Counter : public QObject {
 public:
  explicit Counter(milliseconds tick) : writer_(tick) {}
  void loop() {
    // waitForWork returns true for a tick and false for a wake-up.
    while (!writer_.quitting())
      (writer_.waitForWork() ? ticks : wakes)++;
  }
  BackgroundWriter writer_;
  std::atomic<int> ticks{0};
  std::atomic<int> wakes{0};
};

TEST(BackgroundWriter, TicksKeepTheirPaceWhileWakeUpsCome) {
  Counter counter(milliseconds(100));
  counter.writer_.start(&counter, &Counter::loop);
  // Fifty rounds of 10 ms last about 500 ms, which makes about five ticks of 100 ms.
  for (int i = 0; i < 50; ++i) {
    counter.writer_.wake();
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_TRUE(counter.writer_.stop(1000));
  EXPECT_GE(counter.ticks, 3) << "wake-ups every 10 ms must not postpone the tick";
  EXPECT_LE(counter.ticks, 6);
  EXPECT_GE(counter.wakes, 40);
}

TEST(BackgroundWriter, WithoutTickOnlyWakeUpsAndStopEndTheWait) {
  Counter counter(milliseconds::zero());
  counter.writer_.start(&counter, &Counter::loop);
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(counter.wakes, 0);
  counter.writer_.wake();
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(counter.wakes, 1);
  EXPECT_TRUE(counter.writer_.stop(1000));
  // Being stopped must not be reported as a tick.
  EXPECT_EQ(counter.ticks, 0);
}

}  // namespace
