// The silent strategy over several checks served by one real updater process.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/updater/tree.h"
#include "tests/updater/update_fixture.h"
#include "tests/updater/updater_run.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::ReadFile;
using test_support::TestServer;

// The spaces inside the braces are part of the text compared; kSuccess, for a download the client
// asked for, has none.
const char kSilentSuccess[] = "{ \"success\": 1 }";
// Not JSON, so the updater answers it with a parameter error that Check can recognise.
const char kBarrier[] = "barrier";

const Tree kOldApp = {{"Contents", "/"},
                      {"Contents/MacOS", "/"},
                      {"Contents/MacOS/client", "old client"}};
const std::string kNewClient(6000, 'n');

// The events of one good download; the tests append them once for each download they expect.
const Events kDownloaded = {{"update_download_begin", ""}, {"update_download_success", ""}};

class SilentProcessTest : public ::testing::Test {
 protected:
  // Client and package are in place before the updater starts; what /check answers is left to each
  // test's Offer.
  void SetUp() override {
    WriteTree(Target(), kOldApp);
    // The entry's path starts at Contents, without the app folder, which makes this a merge
    // install.
    ServePackage(ZipBytes({{"Contents/MacOS/client", kNewClient, 0, true}}));
    run_.Start("{\"path\":\"" + Target() + "\",\"version\":\"1.0.0\"}");
  }

  std::string Target() const { return run_.Work("QUORVATEACHER.app"); }
  std::string Package() const { return run_.Work("Downloads/package.zip"); }
  // Can be called again during a test to change what the next download gets.
  void ServePackage(const std::string& bytes, int status = 200) {
    server_.Reply("/pkg", status, bytes, "application/zip");
  }
  void Offer(const std::string& name) {
    server_.Reply("/check", 200, UpdateAnswer("silent", name, server_.Url("/pkg")),
                  "application/json");
  }
  // The exact text of Available.json after a check. A failure leaves the path empty:
  // Record("2.0.0", false) is {"strategy":"silent","version":"2.0.0","success":0,"path":""}.
  std::string Record(const std::string& name, bool success) const {
    return "{\"strategy\":\"silent\",\"version\":\"" + name +
           "\",\"success\":" + (success ? "1" : "0") + ",\"path\":\"" + (success ? Package() : "") +
           "\"}";
  }

  // One check and what the client was told of it; a request that is no JSON
  // follows it, so that its error marks the end of the check's reports.
  ReportTexts Check() {
    // Both requests are sent without waiting. This relies on the updater serving them in order, so
    // that all reports of the check come before the barrier's error, even when the check ended in
    // an install.
    EXPECT_TRUE(run_.client().CheckUpdate(UrlRequest(server_.Url("/check"))));
    EXPECT_TRUE(run_.client().CheckUpdate(kBarrier));
    ReportTexts texts;
    // Progress reports are dropped because their number depends on timing. Running out of reports
    // before the barrier's error fails the test.
    while (auto report = run_.NextReport()) {
      if (report->kind == kError && report->text == "check update param error")
        return texts;
      if (report->kind != kProgress)
        texts.emplace_back(report->kind, report->text);
    }
    ADD_FAILURE() << "the check did not end";
    return texts;
  }

  // The events, without those of the barriers.
  Events EventsSoFar() const {
    Events events;
    for (const auto& event : run_.Events()) {
      // A barrier is an event of its own, known by this text; leaving it out lets the tests list
      // just what their checks caused.
      if (event.second != "check param error")
        events.push_back(event);
    }
    return events;
  }

  // Declared before run_, so it is destroyed after it and outlives the updater that talks to it.
  TestServer server_{TestServer::Scheme::kHttps};
  UpdaterRun run_;
};

// Three checks: 2.0.0 is downloaded, 3.0.0 is downloaded in its place, and the second offer of
// 3.0.0 installs it.
TEST_F(SilentProcessTest, DownloadsFirstInstallsOnASecondCheckOfTheSameVersion) {
  Offer("2.0.0");
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}}));
  EXPECT_EQ(ReadFile(run_.Work("Available.json")), Record("2.0.0", true));

  Offer("3.0.0");
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}})) << "another version downloads";
  EXPECT_EQ(ReadFile(run_.Work("Available.json")), Record("3.0.0", true));
  EXPECT_EQ(server_.RequestCount("/pkg"), 2u);
  // Two downloads have not touched the client yet.
  EXPECT_EQ(ReadTree(Target()), kOldApp);

  EXPECT_EQ(Check(), (ReportTexts{{kExit, "restart"}}));
  // Still two fetches: the install used the package already on disk.
  EXPECT_EQ(server_.RequestCount("/pkg"), 2u);
  EXPECT_EQ(
      ReadTree(Target()),
      (Tree{{"Contents", "/"}, {"Contents/MacOS", "/"}, {"Contents/MacOS/client", kNewClient}}));
  // A finished install removes the record, so the same package is not installed twice.
  EXPECT_FALSE(Exists(run_.Work("Available.json")));
  EXPECT_EQ(run_.Finish(), 0);

  Events expected = kDownloaded;
  expected.insert(expected.end(), kDownloaded.begin(), kDownloaded.end());
  expected.insert(expected.end(), {{"update_silent_install", "silent install begin"},
                                   {"update_unzip", ""},
                                   {"update_unzip_success", ""},
                                   {"update_success", "merge install"},
                                   {"update_restartapp", ""}});
  EXPECT_EQ(EventsSoFar(), expected);
}

TEST_F(SilentProcessTest, FailedDownloadIsRecordedAndRetried) {
  ServePackage("gone", 404);
  Offer("2.0.0");
  // The client is told nothing of a failed silent download; it shows only in the record and the
  // events.
  EXPECT_EQ(Check(), ReportTexts{});
  EXPECT_EQ(ReadFile(run_.Work("Available.json")), Record("2.0.0", false));

  ServePackage(ZipBytes({{"Contents/MacOS/client", kNewClient, 0, true}}));
  // The record names the same version but with success 0, so this check downloads instead of
  // installing.
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}}));
  EXPECT_EQ(ReadFile(run_.Work("Available.json")), Record("2.0.0", true));
  EXPECT_EQ(run_.Finish(), 0);
  Events expected = {{"update_download_begin", ""}, {"update_failed", "download error"}};
  expected.insert(expected.end(), kDownloaded.begin(), kDownloaded.end());
  EXPECT_EQ(EventsSoFar(), expected);
}

TEST_F(SilentProcessTest, FailedInstallIsNotRetriedFromTheSamePackage) {
  // The server delivers these bytes without error although they are no zip archive, so the fault
  // first shows when the install unzips them.
  ServePackage(std::string(5000, 'z'));
  Offer("2.0.0");
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}}));
  EXPECT_EQ(Check(), (ReportTexts{{kError, "unzip failed"}}));
  // The failed install turns success from 1 to 0, and this makes the next check download again.
  EXPECT_EQ(ReadFile(run_.Work("Available.json")), Record("2.0.0", false));
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}})) << "downloads again";
  // Three checks, two fetches: the one in the middle tried to install.
  EXPECT_EQ(server_.RequestCount("/pkg"), 2u);
  EXPECT_EQ(ReadTree(Target()), kOldApp);
  EXPECT_EQ(run_.Finish(), 0);
}

TEST_F(SilentProcessTest, MissingPackageIsDownloadedAgain) {
  Offer("2.0.0");
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}}));
  // The record still says success 1, so the next check must look for the package itself as well.
  ASSERT_TRUE(fs::remove(Package()));
  EXPECT_EQ(Check(), (ReportTexts{{kResult, kSilentSuccess}}));
  EXPECT_EQ(server_.RequestCount("/pkg"), 2u);
  EXPECT_EQ(ReadFile(run_.Work("Available.json")), Record("2.0.0", true));
  EXPECT_EQ(run_.Finish(), 0);
  Events expected = kDownloaded;
  expected.insert(expected.end(), kDownloaded.begin(), kDownloaded.end());
  EXPECT_EQ(EventsSoFar(), expected);
}

}  // namespace
}  // namespace updater_test
