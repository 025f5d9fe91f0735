/*
 * Runs a real peer process through UpdaterClient and checks that requests and reports cross
 * between them unchanged and in order. The peer makes a "before start" report ahead of its message
 * loop, so a fixture test calls Start, takes that report with Next, and only then sends requests.
 * What comes back is fixed by the peer's handlers, which build their reports from the request's
 * own text. The tests outside the fixture need no peer: they cover a failed launch, the path of
 * the updater program and the refusal of malformed messages.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "platform/update_relay/relay_protocol.h"
#include "platform/update_relay/updater_client.h"

namespace update_relay {
namespace {

using Kind = Report::Kind;

class RelayTest : public ::testing::Test {
 protected:
  // An assertion that fails in here returns from Start only, not from the test that called it. The
  // default argument is an empty JSON object, which is enough for the peer to get its relay.
  void Start(std::optional<std::string> argument = std::string("{}")) {
    LaunchOptions options;
    options.program = QUORVAT_RELAY_PEER;
    options.argument = std::move(argument);
    std::string error;
    ASSERT_TRUE(client_.Start(options, &error)) << error;
  }

  // EXPECT is used because ASSERT needs a function that returns void. After a failure the test
  // goes on with whatever the report holds.
  Report Next() {
    Report report;
    EXPECT_EQ(client_.NextReport(&report, 5000), UpdaterClient::Next::kReport);
    return report;
  }

  // The peer's exit code once it has ended.
  int ExitCode() {
    int status = 0;
    EXPECT_TRUE(client_.WaitForExit(5000, &status));
    // A peer killed by a signal gives -1, which no real exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  UpdaterClient client_;
};

TEST_F(RelayTest, ReportsBeforeTheStartArriveFirst) {
  Start();
  Report first = Next();
  EXPECT_EQ(first.kind, Kind::kInternalError);
  EXPECT_EQ(first.text, "before start");
}

TEST_F(RelayTest, TextReportsCrossByteForByte) {
  std::string large(1 << 20, 'x');
  // Scatters byte values from 1 to 255 over the text: i = 97 gives 98, i = 291 gives 37. Zero is
  // left out because the peer handles the text as a C string, which would end there.
  for (size_t i = 0; i < large.size(); i += 97)
    large[i] = static_cast<char>(1 + i % 255);
  // The text with "exit_process" in it holds a raw newline followed by what looks like a whole
  // report. If line breaks were not escaped on the way, the client would see a report too many.
  const std::vector<std::string> texts = {
      "",
      "{\"code\": 0, \"data\": {\"name\": \"2.0\"}}",
      "line\nbreak\r\n\ttab",
      "quote \" backslash \\ slash /",
      "\x01\x02\x1f\x7f",
      "提示 调试阻断",
      "\xff\xfe\x80 not utf-8",
      "{\"success\": 1}\n{\"report\":\"exit_process\",\"text\":\"restart\"}",
      large,
  };
  Start();
  Next();  // "before start"
  for (const std::string& text : texts) {
    ASSERT_TRUE(client_.CheckUpdate(text));
    // The order is that of the calls in the peer's check handler.
    for (Kind kind : {Kind::kUpdateAvailable, Kind::kDownloadResult, Kind::kInternalError,
                      Kind::kExitProcess}) {
      Report report = Next();
      EXPECT_EQ(report.kind, kind);
      // Compared inside EXPECT_TRUE so that a failure prints the size and not a megabyte of text.
      EXPECT_TRUE(report.text == text) << "text of " << text.size() << " bytes changed";
    }
  }
}

TEST_F(RelayTest, ProgressNumbersCross) {
  Start();
  Next();
  // UINT_MAX shows that the full unsigned range survives; a trip through a signed int would not
  // keep it.
  const unsigned values[][4] = {{0, 0, 0, 0}, {1, 2048, 1024, 512}, {1, UINT_MAX, UINT_MAX, 7}};
  for (const auto& v : values) {
    ASSERT_TRUE(client_.StartDownload(std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                                      std::to_string(v[2]) + " " + std::to_string(v[3])));
    Report report = Next();
    EXPECT_EQ(report.kind, Kind::kDownloadProgress);
    EXPECT_EQ(report.finished, v[0]);
    EXPECT_EQ(report.total_kb, v[1]);
    EXPECT_EQ(report.done_kb, v[2]);
    EXPECT_EQ(report.kbps, v[3]);
  }
}

TEST_F(RelayTest, RequestsAreServedOneAtATimeInOrder) {
  Start();
  Next();
  // The install handler pauses between its two reports, so a request served in parallel would put
  // "second" between "begin" and "end".
  ASSERT_TRUE(client_.StartInstall());
  ASSERT_TRUE(client_.CheckUpdate("second"));
  ASSERT_TRUE(client_.StartInstall());
  std::vector<std::string> seen;
  // Eight reports: two for each install and four for the check.
  for (int i = 0; i < 8; ++i)
    seen.push_back(Next().text);
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end", "second", "second", "second", "second",
                                            "begin", "end"}));
}

TEST_F(RelayTest, ClosingTheClientEndEndsTheConversation) {
  Start();
  Next();
  ASSERT_TRUE(client_.StartInstall());
  client_.CloseConversation();
  // The request already sent is still served before the peer sees the end.
  EXPECT_EQ(ExitCode(), 3);
}

TEST_F(RelayTest, ExitRequestEndsTheConversation) {
  Start();
  Next();
  // The peer's exit handler still gets its report out before the conversation ends.
  ASSERT_TRUE(client_.ExitProcess());
  Report report = Next();
  EXPECT_EQ(report.text, "exit requested");
  Report after;
  // Reports made after selfquit are dropped, so the stream just ends.
  EXPECT_EQ(client_.NextReport(&after, 5000), UpdaterClient::Next::kEnded);
  EXPECT_EQ(ExitCode(), 3);
  EXPECT_FALSE(client_.StartInstall());
}

TEST_F(RelayTest, ArgumentWithoutRelayEndsAtOnce) {
  for (std::optional<std::string> argument :
       {std::optional<std::string>(), std::optional<std::string>("not json"),
        std::optional<std::string>("[1, 2]"), std::optional<std::string>("{\"relay_fd\": 0}")}) {
    UpdaterClient client;
    LaunchOptions options;
    options.program = QUORVAT_RELAY_PEER;
    options.argument = argument;
    std::string error;
    ASSERT_TRUE(client.Start(options, &error)) << error;
    Report report;
    // A relay_fd given by the caller is replaced by the real one, so only
    // the arguments that are no object leave the peer without a socket.
    bool is_object = argument && argument->front() == '{';
    // With an object the report read here is "before start", and the peer stays in its loop until
    // CloseConversation.
    EXPECT_EQ(client.NextReport(&report, 5000),
              is_object ? UpdaterClient::Next::kReport : UpdaterClient::Next::kEnded);
    client.CloseConversation();
    int status = 0;
    ASSERT_TRUE(client.WaitForExit(5000, &status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
  }
}

TEST(RelayClientTest, MissingProgramIsAnError) {
  UpdaterClient client;
  LaunchOptions options;
  options.program = "/nonexistent/updater";
  options.argument = "{}";
  std::string error;
  EXPECT_FALSE(client.Start(options, &error));
  EXPECT_NE(error.find("/nonexistent/updater"), std::string::npos);
}

TEST(RelayClientTest, UpdaterLivesBesideTheBundle) {
  // A trailing slash changes nothing, a bundle in the root gives no double slash, and a bare name
  // gives a relative path.
  const char* cases[][2] = {
      {"/opt/q/QUORVATEACHER.app", "/opt/q/updater/updater.app/Contents/MacOS/updater"},
      {"/opt/q/QUORVATEACHER.app/", "/opt/q/updater/updater.app/Contents/MacOS/updater"},
      {"/QUORVATEACHER.app", "/updater/updater.app/Contents/MacOS/updater"},
      {"QUORVATEACHER.app", "updater/updater.app/Contents/MacOS/updater"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpdaterProgramBeside(c[0]), c[1]) << c[0];
}

TEST(RelayProtocolTest, MalformedMessagesAreRefused) {
  // Deep enough to overflow the stack of a recursive parser.
  const std::string deep =
      "{\"request\": \"check_update\", \"json\": \"{}\", \"x\": " + std::string(200000, '[') +
      std::string(200000, ']') + "}";
  for (const std::string& line :
       {std::string(), std::string("[]"), std::string("{}"), std::string("{\"request\": 3}"),
        std::string("{\"request\": \"reboot\"}"),
        std::string("{\"request\": \"check_update\", \"json\": 5}"), std::string("{\"request\":"),
        deep}) {
    // Cut to 60 characters because the nested line is over 400,000 long.
    EXPECT_FALSE(DecodeRequest(line)) << line.substr(0, 60);
  }
  EXPECT_FALSE(DecodeReport(deep));
  for (const char* line :
       {"",
        "{\"report\": \"download_progress\", \"finished\": -1, "
        "\"total_kb\": 0, \"done_kb\": 0, \"kbps\": 0}",
        "{\"report\": \"download_progress\"}", "{\"report\": \"internal_error\", \"text\": []}"}) {
    EXPECT_FALSE(DecodeReport(line)) << line;
  }
}

}  // namespace
}  // namespace update_relay
