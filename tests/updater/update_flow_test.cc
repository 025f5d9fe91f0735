// The whole update road as the client drives it over the relay: check,
// accept, download with progress, install, restart; against a local HTTPS
// update server and the real updater process.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <vector>

#include "commlib/json_value.h"
#include "tests/updater/tree.h"
#include "tests/updater/update_fixture.h"
#include "tests/updater/updater_run.h"

namespace updater_test {
namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::TestServer;
using update_relay::Report;

// The package URL of an update server's answer.
std::string PackageUrl(const std::string& answer) {
  // Gives an empty string if the answer is no JSON object or has no data member.
  rapidjson::Document doc;
  doc.Parse(answer.c_str());
  return doc.IsObject() && doc.HasMember("data") ? comm::JsonString(doc["data"], "url") : "";
}

TEST(UpdateFlowTest, CheckDownloadInstallRestart) {
  // The file under Resources is not in the package, so the test can tell a merge, which keeps it,
  // from a replacement.
  const Tree old_app = {{"Contents", "/"},
                        {"Contents/MacOS", "/"},
                        {"Contents/MacOS/client", "old client"},
                        {"Contents/Resources", "/"},
                        {"Contents/Resources/kept", "kept"}};
  const std::string client(200 * 1024, 'n');
  const std::string added(100 * 1024, 'a');
  const std::string package = ZipBytes(
      {{"Contents/MacOS/client", client, 0, true}, {"Contents/Resources/added", added, 0, true}});
  TestServer server(TestServer::Scheme::kHttps);
  const std::string answer = UpdateAnswer("prompt", "2.0.0", server.Url("/pkg"));
  server.Reply("/check", 200, answer, "application/json");
  // Sent in pieces of 16 KB, 20 ms apart, so that the download lasts long enough for several
  // progress reports.
  server.Slow("/pkg", package, 16 * 1024, std::chrono::milliseconds(20));

  UpdaterRun run;
  const std::string target = run.Work("QUORVATEACHER.app");
  WriteTree(target, old_app);
  run.Start("{\"path\":\"" + target + "\",\"version\":\"1.0.0\",\"dumpserver\":\"\"}");

  ASSERT_TRUE(run.client().CheckUpdate(UrlRequest(server.Url("/check"))));
  std::optional<Report> offer = run.NextReport();
  ASSERT_TRUE(offer);
  ASSERT_EQ(offer->kind, kAvailable);
  // The offer must be the server's answer byte for byte, as the client takes the package's URL
  // from it.
  EXPECT_EQ(offer->text, answer);

  ASSERT_TRUE(run.client().StartDownload(UrlRequest(PackageUrl(offer->text))));
  std::vector<Report> progress;
  std::optional<Report> result;
  // Stops at the first report of another kind and leaves it in result; an empty result means that
  // no more reports came.
  while ((result = run.NextReport()) && result->kind == kProgress)
    progress.push_back(*result);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, kResult);
  EXPECT_EQ(result->text, kSuccess);
  ASSERT_GE(progress.size(), 2u);
  // Integer division rounds down, so a package of 307500 bytes counts as 300 KB.
  const unsigned total_kb = static_cast<unsigned>(package.size() / 1024);
  unsigned done_kb = 0;
  for (const Report& p : progress) {
    EXPECT_EQ(p.total_kb, total_kb);
    // Equal values are allowed, since two reports can fall within the same KB.
    EXPECT_GE(p.done_kb, done_kb);
    EXPECT_GT(p.done_kb, 0u);
    done_kb = p.done_kb;
  }
  EXPECT_EQ(progress.back().finished, 1u);
  // The last report must reach the rounded total exactly, so both numbers have to be rounded the
  // same way.
  EXPECT_EQ(progress.back().done_kb, total_kb);
  // The first report must come while the download is still under way, or the progress would be of
  // no use to the client.
  EXPECT_EQ(progress.front().finished, 0u);

  ASSERT_TRUE(run.client().StartInstall());
  // ReportsToEnd collects what is left, and once progress is filtered out the exit request must be
  // the only report.
  EXPECT_EQ(Texts(run.ReportsToEnd()), (ReportTexts{{kExit, "restart"}}));
  EXPECT_EQ(run.Finish(), 0);

  EXPECT_EQ(ReadTree(target), Overlay(old_app, {{"Contents/MacOS/client", client},
                                                {"Contents/Resources/added", added}}));
  // The version is the name from the server's answer, carried through download and install.
  EXPECT_EQ(ReadFile(run.Work("version.json")), "{\"new_version\":\"2.0.0\"}");
  // A complete install leaves neither the record nor the package behind, so neither can set off
  // another install.
  EXPECT_FALSE(Exists(run.Work("Available.json")));
  EXPECT_FALSE(Exists(run.Work("Downloads/package.zip")));
  // Compared as a list, so the order counts as well. The install the client asked for is logged as
  // update_install_begin, where the silent strategy logs update_silent_install.
  EXPECT_EQ(run.Events(), (Events{{"update_begin", ""},
                                  {"update_download_begin", ""},
                                  {"update_download_success", ""},
                                  {"update_install_begin", ""},
                                  {"update_unzip", ""},
                                  {"update_unzip_success", ""},
                                  {"update_success", "merge install"},
                                  {"update_restartapp", ""}}));
}

}  // namespace
}  // namespace updater_test
