/*
 * Drives the sensors client from staging to delivery against a local collector. Init opens a
 * staging file, Track adds events to it, and FlushPart posts them in batches of up to 50 and
 * reports success; Shutdown ends the client but leaves undelivered events for a later Init on the
 * same path. The tests read both the return values and what the collector received, to catch
 * events that are lost, sent twice or out of order. The client is process-wide state, so the
 * fixture shuts it down after each test.
 */
#include "platform/sensors/sensors_analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/collector.h"
#include "tests/support/silent_listener.h"
#include "tests/support/temp_dir.h"

namespace {

namespace sa = sensors_analytics;
using test_support::CollectedEvent;
using test_support::Collector;
using test_support::SilentListener;
using test_support::TempDir;
using Clock = std::chrono::steady_clock;

constexpr char kDeviceId[] = "02fc00000001";
constexpr char kEvent[] = "page_trigger_ziduruduzarudod";
constexpr char kClosedPort[] = "http://127.0.0.1:9/sa";

// A property record as the client fills one.
class Record {
 public:
  Record& Text(const char* key, const char* value) {
    return Add(key, value, false, sa::kTextProperty);
  }
  Record& Bool(const char* key, bool value) { return Add(key, nullptr, value, sa::kBoolProperty); }
  Record& Number(const char* key, const char* value) {
    return Add(key, value, false, sa::kNumberProperty);
  }
  Record& Typed(const char* key, int type) { return Add(key, "x", false, type); }
  // Count and pointer are refreshed on each call because adding entries, or copying the record,
  // leaves the old ones stale. The result points into this record: it holds until the next Add or
  // the end of the record. A temporary in a Track call lives until that call returns.
  const sa::PropertiesInfo& info() {
    info_.count = static_cast<int>(entries_.size());
    info_.entries = entries_.data();
    return info_;
  }

 private:
  Record& Add(const char* key, const char* value, bool flag, int type) {
    entries_.emplace_back();
    entries_.back().key.assign(key);
    entries_.back().value.assign(value);
    entries_.back().bool_value = flag;
    entries_.back().type = type;
    return *this;
  }
  std::vector<sa::PropertyEntry> entries_;
  sa::PropertiesInfo info_;
};

// Every numbered event also sets event_id, so the value "common" must never show up at the
// collector: the event's own property wins.
Record Common() {
  Record common;
  common.Text("app_build_version", "1.6.14").Text("$os", "Linux").Text("event_id", "common");
  return common;
}

class SensorsTest : public ::testing::Test {
 protected:
  // Set before a test calls Init. The 300 ms back-off is short enough to be waited out with a 350
  // ms sleep, and the one-second request limit gives room to tell an interrupted request from one
  // that timed out.
  SensorsTest() {
    setenv("QUORVAT_SENSORS_BACKOFF_MS", "300", 1);
    setenv("QUORVAT_SENSORS_REQUEST_MS", "1000", 1);
  }
  // The destructor body runs before the members are destroyed, so the client is shut down while
  // the temporary folder still exists.
  ~SensorsTest() override { sa::Shutdown(); }

  bool Init(const std::string& url, int bulk_size = 100) {
    return sa::Init(path_.c_str(), url.c_str(), kDeviceId, false, bulk_size);
  }
  bool TrackNumbered(int i) {
    Record event;
    const std::string id = "e" + std::to_string(i);
    event.Text("event_id", id.c_str()).Bool("app_status_description", true).Number("n", "2.5");
    Record common = Common();
    return sa::Track(kEvent, event.info(), common.info());
  }

  // Must stay above path_, whose initializer uses it; members are initialized in order of
  // declaration.
  TempDir dir_;
  const std::string path_ = dir_.Path("QUORVATEACHER/Report.dat");
};

TEST_F(SensorsTest, DeliversEveryEventOnceInBatchesWithItsProperties) {
  Collector collector;
  // A bulk size of 200 lies above the 120 events, so the flush that is not forced has to leave
  // them staged.
  ASSERT_TRUE(Init(collector.Url(), 200));
  const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(TrackNumbered(i));

  EXPECT_TRUE(sa::FlushPart(0, false));
  EXPECT_EQ(collector.Posts(), 0u) << "fewer than the bulk size are staged";
  // A first argument of 1 limits the flush to one batch of 50. The next call passes 0 and sends
  // the remaining 70 as 50 and 20.
  EXPECT_TRUE(sa::FlushPart(1, true));
  EXPECT_EQ(collector.BatchSizes(), std::vector<size_t>{50});
  EXPECT_TRUE(sa::FlushPart(0, true));
  EXPECT_EQ(collector.BatchSizes(), (std::vector<size_t>{50, 50, 20}));

  const std::vector<CollectedEvent> events = collector.Events();
  ASSERT_EQ(events.size(), 120u);
  std::set<std::string> track_ids;
  for (int i = 0; i < 120; ++i) {
    const CollectedEvent& e = events[i];
    EXPECT_EQ(e.distinct_id, kDeviceId);
    EXPECT_EQ(e.type, "track");
    EXPECT_EQ(e.event, kEvent);
    EXPECT_EQ(e.lib, "cpp");
    EXPECT_GE(e.time, before);
    // The collector keeps property values as JSON text, so strings carry their quotes while true
    // and 2.5 do not.
    const std::map<std::string, std::string> expected{
        {"$lib", "\"cpp\""},
        {"$lib_version", "\"1.0.0\""},
        {"app_build_version", "\"1.6.14\""},
        {"$os", "\"Linux\""},
        {"event_id", "\"e" + std::to_string(i) + "\""},
        {"app_status_description", "true"},
        {"n", "2.5"},
    };
    EXPECT_EQ(e.properties, expected);
    track_ids.insert(e.track_id);
  }
  EXPECT_EQ(track_ids.size(), 120u);

  // Nothing is left to send, in this run or the next.
  EXPECT_TRUE(sa::FlushPart(0, true));
  sa::Shutdown();
  // The second run opens the same staging file. Still three posts at the end means that delivered
  // events are not read again.
  ASSERT_TRUE(Init(collector.Url()));
  EXPECT_TRUE(sa::FlushPart(0, true));
  EXPECT_EQ(collector.Posts(), 3u);
}

TEST_F(SensorsTest, EventsStagedDuringDeliveryArriveOnceInOrder) {
  Collector collector;
  ASSERT_TRUE(Init(collector.Url()));
  constexpr int kEvents = 2000;
  // Track's answers are ignored here; a refused event shows up in the count and order checks after
  // the join.
  std::thread producer([&] {
    for (int i = 0; i < kEvents; ++i)
      TrackNumbered(i);
  });
  // Without a deadline a lost event would keep the loop running forever; with it, the count check
  // fails.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (collector.Events().size() < kEvents && Clock::now() < deadline)
    sa::FlushPart(0, true);
  producer.join();
  // Events may have been staged after the last flush in the loop, so one more is needed once the
  // producer has ended.
  EXPECT_TRUE(sa::FlushPart(0, true));
  const std::vector<CollectedEvent> events = collector.Events();
  ASSERT_EQ(events.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i)
    ASSERT_EQ(events[i].properties.at("event_id"), "\"e" + std::to_string(i) + "\"");
  for (size_t size : collector.BatchSizes())
    EXPECT_LE(size, 50u);
}

// Server errors, 408, 429 and a redirect keep the batch for another try. A 400 or 413 drops it, as
// an accepted batch is dropped, so that it cannot block the events behind it.
TEST_F(SensorsTest, CollectorAnswersDecideWhetherABatchStays) {
  struct Case {
    int status;
    bool kept;
  } cases[] = {{500, true},  {503, true},  {408, true},  {429, true}, {302, true},
               {400, false}, {413, false}, {204, false}, {200, false}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Collector collector;
    // A separate file per round keeps events of one case out of the next one's counts.
    const std::string path = dir_.Path("round" + std::to_string(round++) + "/Report.dat");
    ASSERT_TRUE(sa::Init(path.c_str(), collector.Url().c_str(), kDeviceId, false, 100));
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(TrackNumbered(i));
    collector.AnswerNext(c.status);
    // The return value tells whether the collector accepted the batch, not whether it is gone: a
    // 400 gives false although nothing stays staged.
    EXPECT_EQ(sa::FlushPart(0, true), c.status < 300);
    EXPECT_EQ(collector.Posts(), 1u);
    if (c.kept) {
      // During the back-off the flush fails without contacting the collector, hence the unchanged
      // post count.
      EXPECT_FALSE(sa::FlushPart(0, true)) << "backing off";
      EXPECT_EQ(collector.Posts(), 1u);
      std::this_thread::sleep_for(std::chrono::milliseconds(350));
      EXPECT_TRUE(sa::FlushPart(0, true));
      EXPECT_EQ(collector.Events().size(), 3u);
    }
    // Nothing is staged by now in either case. A kept batch has taken two posts, the refused one
    // and the retry; a dropped or accepted one took a single post.
    EXPECT_TRUE(sa::FlushPart(0, true));
    EXPECT_EQ(collector.Posts(), c.kept ? 2u : 1u);
  }
}

TEST_F(SensorsTest, StagedWhileTheCollectorIsDownAndDeliveredByALaterStart) {
  SilentListener silent;
  ASSERT_TRUE(Init(kClosedPort));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(TrackNumbered(i));
  EXPECT_FALSE(sa::FlushPart(0, true));

  // Init replaces the running client without a Shutdown in between and takes over the five events
  // from the same file.
  ASSERT_TRUE(Init(silent.Url("/sa")));
  // Starts as true so that the false expected below can only come from FlushPart.
  bool flushed = true;
  std::thread worker([&] { flushed = sa::FlushPart(0, true); });
  // Gives the worker time to get into its request, which the listener does not answer. The request
  // limit is 1000 ms, so returning within 500 ms shows that shutting down interrupts it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = Clock::now();
  // Clears no staged events: all five are still delivered at the end of the test.
  sa::ClearQueue();
  sa::Shutdown();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  // The join comes before flushed is read, since the worker writes it.
  worker.join();
  EXPECT_FALSE(flushed);
  EXPECT_FALSE(TrackNumbered(99)) << "shut down";

  // An interrupted write leaves a torn line behind.
  std::ofstream(path_, std::ios::app) << R"({"distinct_id":"02fc)";

  Collector collector;
  ASSERT_TRUE(Init(collector.Url()));
  EXPECT_TRUE(sa::FlushPart(0, true));
  const std::vector<CollectedEvent> events = collector.Events();
  ASSERT_EQ(events.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(events[i].properties.at("event_id"), "\"e" + std::to_string(i) + "\"");
}

TEST_F(SensorsTest, OneClientAtATimeOnTheStagingFile) {
  auto init_in_child = [&] {
    // A second process is needed to compete for the file. The child leaves through _exit, so it
    // runs neither the fixture's destructors nor the rest of the test; its exit code carries the
    // answer of Init.
    pid_t pid = fork();
    if (pid == 0)
      _exit(Init(kClosedPort) ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  ASSERT_TRUE(Init(kClosedPort));
  EXPECT_FALSE(init_in_child());
  EXPECT_TRUE(TrackNumbered(0)) << "the holder goes on";
  sa::Shutdown();
  EXPECT_TRUE(init_in_child());
}

TEST_F(SensorsTest, InitRefusesWhatItCannotUse) {
  // A plain file stands where a folder would be needed, so the staging path below it cannot be
  // created.
  test_support::WriteFile(dir_.Path("plain-file"), "x");
  const std::string under_a_file = dir_.Path("plain-file/Report.dat");
  struct Case {
    const char* name;
    const char* path;
    const char* url;
  } cases[] = {
      {"no staging file", nullptr, kClosedPort},
      {"no collector", path_.c_str(), ""},
      {"not a web address", path_.c_str(), "ftp://127.0.0.1/sa"},
      {"folder cannot be made", under_a_file.c_str(), kClosedPort},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(sa::Init(c.path, c.url, kDeviceId, false, 100)) << c.name;
    // A failed Init must not leave a client behind that accepts events.
    EXPECT_FALSE(TrackNumbered(0)) << c.name;
  }
}

TEST_F(SensorsTest, RefusesEventsThatCannotBeSent) {
  Record common = Common();
  EXPECT_FALSE(sa::Track(kEvent, Record().info(), common.info())) << "before Init";
  Collector collector;
  ASSERT_TRUE(Init(collector.Url()));
  struct Case {
    const char* name;
    const char* event;
    Record properties;
  } cases[] = {
      {"no name", "", Record().Text("a", "b")},
      {"null name", nullptr, Record().Text("a", "b")},
      {"unknown type", kEvent, Record().Typed("a", 7)},
      {"not a number", kEvent, Record().Number("n", "2.5x")},
      {"not UTF-8", kEvent, Record().Text("a", "\xff\xfe")},
  };
  for (Case& c : cases)
    EXPECT_FALSE(sa::Track(c.event, c.properties.info(), common.info())) << c.name;
  // Succeeds without a post, which shows that the refused events were never staged.
  EXPECT_TRUE(sa::FlushPart(0, true));
  EXPECT_EQ(collector.Posts(), 0u);
}

}  // namespace
