#include "client/feedback/report_log.h"

#include <QDir>
#include <QElapsedTimer>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/util/app_flags.h"
#include "client/log_config/local_log.h"
#include "client/log_config/public_config.h"
#include "client/util/util_files.h"
#include "client/util/util_identity.h"
#include "tests/client/client_test_env.h"
#include "tests/support/collector.h"
#include "tests/support/silent_listener.h"
#include "tests/support/temp_dir.h"

namespace {

using client_test::ScopedEnv;
using Properties = std::map<std::string, std::string>;
using test_support::CollectedEvent;

// The collector shows values as JSON text, so a string keeps its quotes and Cache compares as
// "Cache" with the quotes included, while a boolean stays a bare true.
std::string Quoted(const QString& text) {
  return "\"" + text.toStdString() + "\"";
}

// The six common properties, and the two the SDK adds, as the collector
// shows them.
Properties Common() {
  return {{"$lib", "\"cpp\""},
          {"$lib_version", "\"1.0.0\""},
          {"app_build_version", Quoted(Util_GetAppVersion())},
          {"$os", "\"Linux\""},
          {"$os_version", Quoted(Util_GetOSVersion())},
          {"$device_id", Quoted(Util_GetMachineID())},
          {"app_name", Quoted(CPublicConfig::getInstance()->getSCAppName())},
          {"business", Quoted(CPublicConfig::getInstance()->getSCBusiness())}};
}

// merge moves over just the keys that own lacks, so a value given by the test wins over the common
// one. own is a by-value copy and can be changed freely.
Properties With(Properties own) {
  own.merge(Common());
  return own;
}

class ReportLogTest : public ::testing::Test {
 protected:
  void SetUp() override { client_test::App(); }
  // TearDown runs before the fixture's members are destroyed, so both logs end while their folder,
  // variables and collector still exist. The flag is cleared last because it outlives the fixture
  // and would otherwise reach the next test.
  void TearDown() override {
    CReportLog::PureInstance();
    CLocalLog::PureInstance();
    g_IsAppWillBeForceTerminated = false;
  }

  // Waits for `count` events and then a while longer, so that a surplus shows.
  std::vector<CollectedEvent> Collected(size_t count) {
    // EXPECT lets the function go on after a timeout, so the caller still gets the events that did
    // arrive and can compare their number.
    EXPECT_TRUE(collector_.WaitForEvents(count)) << collector_.Events().size() << " events";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return collector_.Events();
  }
  std::string LogText() {
    return test_support::ReadFile(CLocalLog::ShareInstance()->logPathFileName().toStdString());
  }

  // Members are built in this order and destroyed in reverse. dir_ has to come before the
  // variables that hold its paths, and collector_ before url_, which needs its address.
  test_support::TempDir dir_;
  ScopedEnv tmp_{"TMPDIR", dir_.path().c_str()};
  ScopedEnv state_{"XDG_STATE_HOME", dir_.Path("state").c_str()};
  ScopedEnv backoff_{"QUORVAT_SENSORS_BACKOFF_MS", "1"};
  test_support::Collector collector_;
  ScopedEnv url_{"QUORVAT_SENSORS_URL", collector_.Url().c_str()};
};

TEST_F(ReportLogTest, EveryEventArrivesOnceWithItsExactProperties) {
  CReportLog* report = CReportLog::ShareInstance();
  report->qos("cache_file_path_wrong", "Cache");
  report->qos(nullptr, nullptr);
  // 4 and -1 lie just outside the accepted range. They go ahead of the valid types, so an event
  // queued for either would shift the rows that follow as well as the count.
  report->advice(static_cast<ReportEventType>(4));
  report->advice(static_cast<ReportEventType>(-1));
  for (int type = 0; type < 4; ++type)
    report->advice(static_cast<ReportEventType>(type));
  report->adviceImageBtnClicked(true);
  report->adviceImageBtnClicked(false);

  // Rows follow the order of the calls: two qos events, types 0 to 3, then two image clicks, eight
  // in all. The null pointers become empty strings. The click argument picks the trigger,
  // click_add for true and click_delete for false, while app_status_description is true in both.
  const std::vector<Properties> expected = {
      With({{"event_id", "\"cache_file_path_wrong\""}, {"sender", "\"Cache\""}}),
      With({{"event_id", "\"\""}, {"sender", "\"\""}}),
      With({{"trigger_id", "\"take_screenshot\""}}),
      With({{"trigger_id", "\"tips_screenshot\""}}),
      With({{"trigger_id", "\"click_save\""}}),
      With({{"trigger_id", "\"click_save&report\""}}),
      With({{"type", "\"image\""},
            {"app_status_description", "true"},
            {"trigger_id", "\"click_add\""}}),
      With({{"type", "\"image\""},
            {"app_status_description", "true"},
            {"trigger_id", "\"click_delete\""}}),
  };
  const std::vector<CollectedEvent> events = Collected(expected.size());
  ASSERT_EQ(events.size(), expected.size()) << "values outside 0 to 3 queue nothing";
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].event, "page_trigger_ziduruduzarudod");
    EXPECT_EQ(events[i].type, "track");
    EXPECT_EQ(events[i].distinct_id, Util_GetMachineID().toStdString());
    EXPECT_EQ(events[i].properties, expected[i]) << "event " << i;
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("qos event=cache_file_path_wrong, msg=Cache\r\n"), std::string::npos);
  EXPECT_NE(log.find("qos event=, msg=\r\n"), std::string::npos);
}

TEST_F(ReportLogTest, CacheCleanUpFailuresAreQualityEvents) {
  CReportLog::ShareInstance();
  // The folder was never created. Util_DelDir still returns true, and the problem shows up solely
  // as the event checked below.
  EXPECT_TRUE(Util_DelDir(QString::fromStdString(dir_.Path("gone/Cache"))));
  const std::vector<CollectedEvent> events = Collected(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties.at("event_id"), "\"cache_file_path_wrong\"");
  EXPECT_EQ(events[0].properties.at("sender"), "\"Cache\"");
}

// A collector that refuses connections, and one that takes them and never
// answers: events are staged, the end stays well within its wait, and the
// next start delivers everything once the collector is back.
TEST_F(ReportLogTest, EventsWaitStagedWhileTheCollectorIsDown) {
  test_support::SilentListener silent("127.0.0.1");
  const std::string refusing = "http://127.0.0.1:1/sa";
  const std::string silent_url = silent.Url("/sa");
  int sent = 0;
  // sent runs on across both passes, so senders 0 to 9 are queued against the refusing address and
  // 10 to 19 against the silent one.
  for (const std::string& down : {refusing, silent_url}) {
    SCOPED_TRACE(down);
    ScopedEnv url("QUORVAT_SENSORS_URL", down.c_str());
    CReportLog* report = CReportLog::ShareInstance();
    for (int i = 0; i < 10; ++i, ++sent)
      report->qos("down", std::to_string(sent).c_str());
    // The pause gives the worker time to get into a hand-over, so the end is timed while the
    // collector is failing and not before the first attempt.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QElapsedTimer ending;
    ending.start();
    CReportLog::PureInstance();
    EXPECT_LT(ending.elapsed(), 1000);
  }
  EXPECT_EQ(collector_.Posts(), 0u);

  CReportLog::ShareInstance()->qos("up", "");
  // Twenty staged events and the new one make 21. The staged ones must come first and in their
  // original order, so the index equals the sender number.
  const std::vector<CollectedEvent> events = Collected(21);
  ASSERT_EQ(events.size(), 21u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(events[i].properties.at("sender"), Quoted(QString::number(i)));
  EXPECT_EQ(events[20].properties.at("event_id"), "\"up\"");
}

TEST_F(ReportLogTest, NothingIsHandedOverOnceTheClientQuitsWithoutAsking) {
  CReportLog* report = CReportLog::ShareInstance();
  report->qos("before", "");
  // The first event has to arrive before the flag is set; if it were still queued, its delivery
  // would depend on the flag.
  ASSERT_TRUE(collector_.WaitForEvents(1));
  g_IsAppWillBeForceTerminated = true;
  report->qos("after", "");
  report->advice(ReportEventType::ClickSave);
  CReportLog::PureInstance();
  // With the flag cleared, the next ShareInstance can start a worker again, which would deliver
  // anything that had been staged.
  g_IsAppWillBeForceTerminated = false;

  CReportLog::ShareInstance()->qos("next start", "");
  const std::vector<CollectedEvent> events = Collected(2);
  ASSERT_EQ(events.size(), 2u) << "the events queued after the flag are dropped";
  EXPECT_EQ(events[0].properties.at("event_id"), "\"before\"");
  EXPECT_EQ(events[1].properties.at("event_id"), "\"next start\"");
}

TEST_F(ReportLogTest, FirstUseAfterTheFlagStartsNoWorker) {
  g_IsAppWillBeForceTerminated = true;
  // ShareInstance still returns an object that accepts the call although the flag is set; the
  // event just goes nowhere.
  CReportLog::ShareInstance()->qos("queued", "");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(collector_.Posts(), 0u);
  EXPECT_NE(LogText().find("can't new report instance!\r\n"), std::string::npos);
}

TEST_F(ReportLogTest, EventsStillQueuedAtANormalEndAreStagedForTheNextStart) {
  // Events come faster than a refusing collector lets the worker hand them
  // over, so some are still queued when the log ends.
  {
    // The block limits the refusing address to the first run, so the second start below reads the
    // fixture's collector address.
    ScopedEnv url("QUORVAT_SENSORS_URL", "http://127.0.0.1:1/sa");
    CReportLog* report = CReportLog::ShareInstance();
    for (int i = 0; i < 290; ++i)
      report->qos("burst", std::to_string(i).c_str());
    CReportLog::PureInstance();
  }
  CReportLog* report = CReportLog::ShareInstance();
  for (int i = 0; i < 6; ++i)
    report->qos("flush", "");
  // 290 burst events and 6 flush events make 296, and the burst must come first, in order.
  const std::vector<CollectedEvent> events = Collected(296);
  ASSERT_EQ(events.size(), 296u);
  for (int i = 0; i < 290; ++i)
    ASSERT_EQ(events[i].properties.at("sender"), Quoted(QString::number(i)));
}

}  // namespace
