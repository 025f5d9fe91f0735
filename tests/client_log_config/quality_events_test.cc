/*
 * Checks that recorded quality events and feedback steps reach the sink that is set, and stop
 * reaching it once it is removed. RecordingSink keeps what it gets under a mutex, because the
 * second test records from four threads while the main thread swaps sinks. The fixture points
 * XDG_STATE_HOME at a temporary folder and clears the sink and the local log after each test.
 */
#include "client/log_config/quality_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/log_config/local_log.h"
#include "tests/client/client_test_env.h"
#include "tests/support/temp_dir.h"

namespace {

class RecordingSink : public QualityEventSink {
 public:
  void qos(const char* event, const char* message) override {
    std::lock_guard<std::mutex> hold(lock_);
    events.emplace_back(event, message);
  }
  void feedbackStep(FeedbackStep step) override {
    std::lock_guard<std::mutex> hold(lock_);
    steps.push_back(step);
  }

  // Read without the lock, so a test looks at these only after SetQualityEventSink(nullptr) has
  // returned.
  std::vector<std::pair<std::string, std::string>> events;
  std::vector<FeedbackStep> steps;

 private:
  std::mutex lock_;
};

class QualityEventsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetQualityEventSink(nullptr);
    CLocalLog::PureInstance();
  }

  test_support::TempDir root_;
  // Declared after root_, whose path it uses; members are destroyed in reverse order, so this one
  // ends before the folder does.
  client_test::ScopedEnv state_{"XDG_STATE_HOME", root_.Path("state").c_str()};
};

TEST_F(QualityEventsTest, TheSinkTakesEventsAndStepsWithNullTextsEmpty) {
  RecordingSink sink;
  SetQualityEventSink(&sink);
  RecordQualityEvent("update_progress", "showUpdateMsg");
  RecordQualityEvent(nullptr, nullptr);
  RecordFeedbackStep(FeedbackStep::ImageDelete);
  SetQualityEventSink(nullptr);
  RecordFeedbackStep(FeedbackStep::ClickSave);
  EXPECT_EQ(sink.events, (std::vector<std::pair<std::string, std::string>>{
                             {"update_progress", "showUpdateMsg"}, {"", ""}}));
  EXPECT_EQ(sink.steps, std::vector<FeedbackStep>{FeedbackStep::ImageDelete});
}

// A sink is destroyed right after its removal while other threads record,
// as the analytics log is at the client's end.
TEST_F(QualityEventsTest, SinksComeAndGoWhileOtherThreadsRecord) {
  // The local log exists before any other thread, as in the client.
  CLocalLog::ShareInstance();
  std::atomic<bool> stop{false};
  std::vector<std::thread> recorders;
  for (int i = 0; i < 4; ++i) {
    recorders.emplace_back([&stop] {
      while (!stop) {
        RecordQualityEvent("update_progress", "updateProgressBegin");
        RecordFeedbackStep(FeedbackStep::ImageAdd);
      }
    });
  }
  for (int round = 0; round < 200; ++round) {
    auto sink = std::make_unique<RecordingSink>();
    SetQualityEventSink(sink.get());
    // Recorded from this thread while the sink is set, so each round has one event that must
    // arrive even if no recorder got a turn.
    RecordQualityEvent("round", "");
    SetQualityEventSink(nullptr);
    // Nothing runs in it any more, so it may be read and destroyed.
    const std::pair<std::string, std::string> own{"round", ""};
    // Searched for, not compared with the whole list, since the recorders may add any number of
    // events around it.
    EXPECT_NE(std::find(sink->events.begin(), sink->events.end(), own), sink->events.end());
  }
  stop = true;
  for (std::thread& recorder : recorders)
    recorder.join();
}

}  // namespace
