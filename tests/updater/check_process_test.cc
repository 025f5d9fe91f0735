// Update checks served by the real updater process against a local HTTPS
// update server.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "include/http_client.h"
#include "tests/updater/update_fixture.h"
#include "tests/updater/updater_run.h"

namespace updater_test {
namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::TestServer;
using test_support::WriteFile;

// Differs from each version the answers offer, so a rewritten file can be told from one left
// alone.
const char kOldVersionFile[] = "{\"new_version\":\"1.5.0\"}";

struct CheckCase {
  const char* name;
  // The server's answer on /check: status and body; no status: no route.
  int status;
  std::string body;
  // The request; nullptr: {"url": <server>/check}.
  const char* request;
  // The client is told; for kAvailable the text is the body.
  ReportTexts reports;
  // Pairs of event name and text; an empty list means that no event may appear.
  Events events;
  // "version.json" afterwards.
  std::string version_file;
};

std::string Answer(const char* strategy, const char* name) {
  return UpdateAnswer(strategy, name, "https://127.0.0.1:1/pkg");
}

// The strings from here on are initialised in order of definition, so those that kCases or
// kWithByteOrderMark copy must stay above them.
const std::string kPrompted = Answer("prompt", "2.0.0");
const std::string kForced = Answer("force", "2.1.0");
// The data would make a complete silent update; the code 3 alone must keep the version file as it
// was.
const std::string kOtherCode =
    "{\"code\":3,\"data\":{\"strategy\":\"silent\",\"url\":\"https://x/p\",\"name\":\"9\"}}";
// The code is the text "0", which must not pass for the number 0.
const std::string kCodeText = "{\"code\":\"0\",\"data\":{\"strategy\":\"silent\"}}";
// With code 0 the version file is rewritten even though data has no name to give, so an empty
// version is expected.
const std::string kDataArray = "{\"code\":0,\"data\":[1,2]}";
const std::string kMembersOfOtherTypes =
    "{\"code\":0,\"data\":{\"strategy\":[\"silent\"],\"url\":5,\"name\":{\"a\":1}}}";

// The mark must reach the client with the rest of the body, yet not hinder reading the version.
const std::string kWithByteOrderMark = "\xEF\xBB\xBF" + kPrompted;
// What a reader cutting at the NUL would take for "2.0.0" or "silent".
const std::string kNulInName =
    "{\"code\":0,\"data\":{\"strategy\":\"prompt\",\"url\":\"https://x/p\","
    "\"name\":\"2.0.0\\u0000-evil\"}}";
const std::string kNulInStrategy =
    "{\"code\":0,\"data\":{\"strategy\":\"silent\\u0000\",\"url\":\"https://x/p\","
    "\"name\":\"2.0.0\"}}";

// Deep enough to overflow the stack of a recursive parser.
const std::string kDeeplyNested = std::string(200000, '[') + std::string(200000, ']');
// The padding alone fills the limit and the JSON around it adds 19 bytes. The text is valid with
// code 3, so an updater that parsed it would report an update and not an error.
const std::string kOversized =
    "{\"code\":3,\"pad\":\"" + std::string(HttpClient::kMaxAnswerBytes, ' ') + "\"}";

// The event text joins its parts without a separator: status 500 and body "oops" give "check
// error:500oops". A body that fails to parse is appended in the same way, but one over the limit
// is dropped, so its text ends at "failed".
const CheckCase kCases[] = {
    {"CodeNotZeroIsForwardedUnchanged",
     200,
     kOtherCode,
     nullptr,
     {{kAvailable, kOtherCode}},
     {},
     kOldVersionFile},
    {"PromptedWritesTheVersion",
     200,
     kPrompted,
     nullptr,
     {{kAvailable, kPrompted}},
     {},
     "{\"new_version\":\"2.0.0\"}"},
    {"ForcedWritesTheVersion",
     200,
     kForced,
     nullptr,
     {{kAvailable, kForced}},
     {},
     "{\"new_version\":\"2.1.0\"}"},
    {"CodeOfAnotherTypeIsNoUpdate",
     200,
     kCodeText,
     nullptr,
     {{kAvailable, kCodeText}},
     {},
     kOldVersionFile},
    {"AnswerNotAnObject", 200, "[0]", nullptr, {{kAvailable, "[0]"}}, {}, kOldVersionFile},
    {"DataOfAnotherType",
     200,
     kDataArray,
     nullptr,
     {{kAvailable, kDataArray}},
     {},
     "{\"new_version\":\"\"}"},
    {"MembersOfOtherTypes",
     200,
     kMembersOfOtherTypes,
     nullptr,
     {{kAvailable, kMembersOfOtherTypes}},
     {},
     "{\"new_version\":\"\"}"},
    {"ByteOrderMarkBeforeTheAnswer",
     200,
     kWithByteOrderMark,
     nullptr,
     {{kAvailable, kWithByteOrderMark}},
     {},
     "{\"new_version\":\"2.0.0\"}"},
    {"NulInTheNameIsRefused",
     200,
     kNulInName,
     nullptr,
     {{kError, "response error"}},
     {{"update_failed", "parse response json failed" + kNulInName}},
     kOldVersionFile},
    {"NulInTheStrategyIsRefused",
     200,
     kNulInStrategy,
     nullptr,
     {{kError, "response error"}},
     {{"update_failed", "parse response json failed" + kNulInStrategy}},
     kOldVersionFile},
    {"ServerError",
     500,
     "oops",
     nullptr,
     {{kError, "network error"}},
     {{"update_failed", "check error:500oops"}},
     kOldVersionFile},
    {"RedirectIsNotFollowed",
     302,
     "",
     nullptr,
     {{kError, "network error"}},
     {{"update_failed", "check error:302"}},
     kOldVersionFile},
    {"BodyNotJson",
     200,
     "<html>down</html>",
     nullptr,
     {{kError, "response error"}},
     {{"update_failed", "parse response json failed<html>down</html>"}},
     kOldVersionFile},
    {"DeeplyNestedBodyIsNotJson",
     200,
     kDeeplyNested,
     nullptr,
     {{kError, "response error"}},
     {{"update_failed", "parse response json failed" + kDeeplyNested}},
     kOldVersionFile},
    {"BodyOverTheLimitIsDropped",
     200,
     kOversized,
     nullptr,
     {{kError, "response error"}},
     {{"update_failed", "parse response json failed"}},
     kOldVersionFile},
    {"RequestNotJson",
     200,
     kPrompted,
     "check?",
     {{kError, "check update param error"}},
     {{"update_failed", "check param error"}},
     kOldVersionFile},
    {"RequestWithoutUrl",
     200,
     kPrompted,
     "{\"uri\":\"x\"}",
     {{kError, "check update param error"}},
     {{"update_failed", "check param error"}},
     kOldVersionFile},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of CheckCase. Failures
// then show the case's name and not its fields, one of which holds 400,000 brackets.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckProcessTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckProcessTest, ForwardsOrReports) {
  const CheckCase& c = GetParam();
  TestServer server(TestServer::Scheme::kHttps);
  // A redirect needs a target, which Reply is not given here. The count for /elsewhere at the end
  // shows whether the updater went there.
  if (c.status == 302)
    server.Redirect("/check", "/elsewhere", 302);
  else
    server.Reply("/check", c.status, c.body, "application/json");
  UpdaterRun run;
  // Written before the start, so the cases that expect no change have something to compare with.
  WriteFile(run.Work("version.json"), kOldVersionFile);
  run.Start("{\"path\":\"/x\",\"version\":\"1.0.0\"}");
  ASSERT_TRUE(run.client().CheckUpdate(c.request ? c.request : UrlRequest(server.Url("/check"))));
  EXPECT_EQ(Texts(run.ReportsToEnd()), c.reports);
  // Error cases expect 0 as well. The events and the version file are read only after Finish().
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Events(), c.events);
  EXPECT_EQ(ReadFile(run.Work("version.json")), c.version_file);
  EXPECT_EQ(server.RequestCount("/elsewhere"), 0u);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases,
                         CheckProcessTest,
                         ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table's tests are registered under Cases/CheckProcessTest, so this plain TEST can use the
// same suite name.
TEST(CheckProcessTest, NoServerOrPlainHttpIsANetworkError) {
  TestServer plain(TestServer::Scheme::kHttp);
  plain.Reply("/check", 200, kPrompted, "application/json");
  // One address has no listener; the other has a good answer ready, but over plain HTTP. Each gets
  // its own updater run, so reports and events do not mix.
  for (const std::string& url : {ClosedPortUrl(), plain.Url("/check")}) {
    UpdaterRun run;
    run.Start("{\"path\":\"/x\"}");
    ASSERT_TRUE(run.client().CheckUpdate(UrlRequest(url)));
    EXPECT_EQ(Texts(run.ReportsToEnd()), (ReportTexts{{kError, "network error"}})) << url;
    EXPECT_EQ(run.Finish(), 0);
    // No HTTP status was received, so the text carries 0 and no body.
    EXPECT_EQ(run.Events(), (Events{{"update_failed", "check error:0"}})) << url;
    // No version file was written beforehand; a failed check must not create one.
    EXPECT_FALSE(Exists(run.Work("version.json")));
  }
  // The plain server must not even be asked: an error after a request was sent would fail here.
  EXPECT_EQ(plain.Requests().size(), 0u);
}

}  // namespace
}  // namespace updater_test
