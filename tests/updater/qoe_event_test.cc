/*
 * Sends quality events to a local HTTPS collector and checks the request that arrives and how long
 * the call may hold up its caller. PointAt must run before the first event of a case, because it
 * passes the collector's URL and CA file through the environment.
 */
#include "include/qoe_event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/os/os.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"
#include "tests/updater/qoe_expect.h"

namespace {

using test_support::TestServer;

// Each case runs in its own process, so the settings read on first use are
// this case's.
void PointAt(const std::string& url) {
  setenv("QUORVAT_UPDATER_QOE_URL", url.c_str(), 1);
  setenv("QUORVAT_UPDATER_CA_FILE", test_support::TestCa::Get().ca_file.c_str(), 1);
}

TEST(QoeEventTest, PostsTheExactRecordToTheCollector) {
  TestServer collector(TestServer::Scheme::kHttps);
  collector.Reply("/topics/qoe_app_info", 200, "{}");
  PointAt(collector.Url("/topics/qoe_app_info"));

  // The quotes and the line break make the case cover JSON escaping as well.
  update_qoe_event("update_failed", "check error:500 \"body\"\n");

  // Nothing waits here, so the request must have arrived by the time update_qoe_event returns.
  auto requests = collector.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json; charset=utf-8");
  QoeRecord expected{"", "", "update_failed", "check error:500 \"body\"\n", "", os::MachineId()};
  EXPECT_EQ(requests[0].body, updater_test::ExpectedQoeText(requests[0].body, expected));
}

TEST(QoeEventTest, UnreachableCollectorCostsAtMostTheTimeOuts) {
  TestServer collector(TestServer::Scheme::kHttps);
  collector.Slow("/topics/qoe_app_info", "late", 1, std::chrono::milliseconds(0), 0);
  PointAt(collector.Url("/topics/qoe_app_info"));
  auto start = std::chrono::steady_clock::now();
  update_qoe_event("update_begin", "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  // The collector was reached, and a slow answer did not lead to a second request.
  EXPECT_EQ(collector.RequestCount("/topics/qoe_app_info"), 1u);
}

}  // namespace
