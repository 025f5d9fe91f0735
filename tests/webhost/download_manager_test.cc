/*
 * Runs DownloadManager against local test servers and checks its reports and the files it leaves.
 * The manager's callback appends to a list in the fixture while the test pumps events. A transfer
 * may report progress several times before its final report, so tests wait for a report that is
 * not progress. A test that downloads repeatedly clears the list each time, as an old final report
 * would end the next wait at once.
 */
#include "platform/webhost/download_manager.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"
#include "tests/webhost/webhost_test_env.h"

namespace {

using namespace std::chrono_literals;
using test_support::Exists;
using test_support::ReadFile;
using test_support::TestServer;
using webhost::DownloadManager;
using webhost::DownloadReport;
using webhost::DownloadRequest;

std::string Md5(const std::string& data) {
  // The size is passed explicitly so that zero bytes in random data are hashed too. GLib allocates
  // the digest, so it is copied and then released with g_free.
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_MD5, data.data(), data.size());
  std::string result = digest;
  g_free(digest);
  return result;
}

class DownloadManagerTest : public ::testing::Test {
 protected:
  std::string folder() const { return dir_.Path("download"); }

  // The callback captures the fixture, so a manager must not outlive it; tests hold theirs in
  // local variables. The folder is passed with a closing slash.
  std::unique_ptr<DownloadManager> MakeManager(const std::string& ca_file) {
    return std::make_unique<DownloadManager>(
        folder() + "/", ca_file,
        [this](const DownloadReport& report) { reports_.push_back(report); });
  }

  // Starts one download and waits for its final report.
  DownloadReport Download(const DownloadRequest& request,
                          const std::string& ca_file = test_support::TestCa::Get().ca_file) {
    auto manager = MakeManager(ca_file);
    manager->Start(request);
    EXPECT_TRUE(webhost_test::PumpUntil([this] { return HasFinal(); }));
    // The manager is local, so it is destroyed on return and later transfers start with a fresh
    // one. If the wait runs out, the result is the latest progress report, or a default one when
    // none came.
    return reports_.empty() ? DownloadReport() : reports_.back();
  }

  bool HasFinal() const {
    for (const DownloadReport& report : reports_) {
      if (!report.progress)
        return true;
    }
    return false;
  }

  // Unlike HasFinal, a count can show that exactly one final report came, or none.
  int Finals() const {
    int count = 0;
    for (const DownloadReport& report : reports_)
      count += report.progress ? 0 : 1;
    return count;
  }

  test_support::TempDir dir_;
  std::vector<DownloadReport> reports_;
};

TEST_F(DownloadManagerTest, WritesTheFileAndReportsItsPath) {
  TestServer server(TestServer::Scheme::kHttps);
  const std::string body = test_support::RandomBytes(300000, 1);
  server.Reply("/file.zip", 200, body);
  // An older file at the target must be replaced by the download, not kept or treated as an error.
  test_support::WriteFile(folder() + "/stickers/a.zip", "outdated");
  const DownloadReport report = Download({server.Url("/file.zip"), "stickers/a.zip", Md5(body), 0});
  EXPECT_EQ(report.url, server.Url("/file.zip"));
  EXPECT_EQ(report.code, webhost::kDownloadOk) << report.text;
  EXPECT_EQ(report.text, folder() + "/stickers/a.zip");
  EXPECT_EQ(ReadFile(folder() + "/stickers/a.zip"), body);
  // The data goes through a ".part" name, which must be gone once the file is complete.
  EXPECT_FALSE(Exists(folder() + "/stickers/a.zip.part"));
}

TEST_F(DownloadManagerTest, ReportsProgressBeforeTheFinalReport) {
  TestServer server;
  // A slow body leaves time for progress reports; a quick one could end with the final report
  // alone.
  server.Slow("/slow.bin", std::string(64 * 1024, 's'), 8 * 1024, 60ms);
  const DownloadReport report = Download({server.Url("/slow.bin"), "slow.bin", "", 0});
  EXPECT_EQ(report.code, webhost::kDownloadOk);
  ASSERT_GE(reports_.size(), 2u);
  // The last report is the final one, so the one before it is the newest progress.
  const DownloadReport& progress = reports_[reports_.size() - 2];
  EXPECT_TRUE(progress.progress);
  EXPECT_EQ(progress.total, 64 * 1024);
  EXPECT_GT(progress.received, 0);
  // Whole-number division rounds down: 8192 of 65536 bytes gives 819200 / 65536 = 12, not 12.5.
  EXPECT_EQ(progress.percent, progress.received * 100 / progress.total);
  EXPECT_FALSE(reports_.back().progress);
}

TEST_F(DownloadManagerTest, FailuresReportTheirCodeAndLeaveNoFile) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/file.bin", 200, "actual content");
  server.Reply("/gone", 404, "no");
  server.Slow("/stall", std::string(10000, 'x'), 1000, 0ms, 2000);
  struct Case {
    const char* name;
    DownloadRequest request;
    std::string ca_file;
    int code;
  };
  const std::string ca = test_support::TestCa::Get().ca_file;
  // All cases share one target name, so a leftover from any of them is noticed. The untrusted peer
  // asks for a file that exists, without a checksum; only the missing CA file makes it fail.
  const Case cases[] = {
      {"md5 mismatch",
       {server.Url("/file.bin"), "f.bin", Md5("other"), 0},
       ca,
       webhost::kDownloadMd5Mismatch},
      {"http error", {server.Url("/gone"), "f.bin", "", 0}, ca, webhost::kDownloadFailed},
      {"untrusted peer", {server.Url("/file.bin"), "f.bin", "", 0}, "", webhost::kDownloadFailed},
      {"time-out", {server.Url("/stall"), "f.bin", "", 700}, ca, webhost::kDownloadTimedOut},
  };
  for (const Case& c : cases) {
    // Without this, HasFinal would be true from the previous case before the new transfer has
    // ended.
    reports_.clear();
    const DownloadReport report = Download(c.request, c.ca_file);
    EXPECT_EQ(report.code, c.code) << c.name << ": " << report.text;
    EXPECT_FALSE(Exists(folder() + "/f.bin")) << c.name;
    EXPECT_FALSE(Exists(folder() + "/f.bin.part")) << c.name;
  }
}

TEST_F(DownloadManagerTest, RefusesPathsOutsideTheFolderAndOtherSchemes) {
  TestServer server;
  server.Reply("/f", 200, "data");
  test_support::TempDir outside;
  // The folder is made by hand because the symbolic link must be in it before the first download.
  g_mkdir_with_parents(folder().c_str(), 0700);
  ASSERT_EQ(symlink(outside.path().c_str(), (folder() + "/link").c_str()), 0);
  struct Case {
    std::string url;
    std::string path;
  };
  // Each bad path goes with a working URL and each bad scheme with a plain path, so a case has one
  // reason to be refused. "link/x.bin" contains no ".." and leaves the folder only through the
  // link, which a check of the text alone would miss.
  const Case cases[] = {
      {server.Url("/f"), "../escape.bin"}, {server.Url("/f"), "a/../../escape.bin"},
      {server.Url("/f"), "/tmp/abs.bin"},  {server.Url("/f"), ""},
      {server.Url("/f"), "a//b"},          {server.Url("/f"), "a\\..\\b"},
      {server.Url("/f"), "link/x.bin"},    {"file:///etc/hostname", "x.bin"},
      {"ftp://127.0.0.1/f", "x.bin"},
  };
  for (const Case& c : cases) {
    reports_.clear();
    const DownloadReport report = Download({c.url, c.path, "", 0});
    EXPECT_EQ(report.code, webhost::kDownloadBadRequest) << c.path << " " << c.url;
    EXPECT_EQ(report.url, c.url);
  }
  // No request reached the server, so the refusal comes before any transfer starts.
  EXPECT_EQ(server.RequestCount("/f"), 0u);
  EXPECT_FALSE(Exists(outside.Path("x.bin")));
  // This is where "../escape.bin" would end up, one level above the download folder.
  EXPECT_FALSE(Exists(dir_.Path("escape.bin")));
}

TEST_F(DownloadManagerTest, CancelEndsTheTransferWithACancelledReport) {
  TestServer server;
  server.Slow("/stall", std::string(100000, 'x'), 4000, 0ms, 8000);
  auto manager = MakeManager("");
  manager->Start({server.Url("/stall"), "c.bin", "", 0});
  // Waits for the first progress report, so the cancel hits a transfer that is under way.
  ASSERT_TRUE(webhost_test::PumpUntil([this] { return !reports_.empty(); }));
  EXPECT_TRUE(reports_.front().progress);
  manager->Cancel(server.Url("/stall"));
  ASSERT_TRUE(webhost_test::PumpUntil([this] { return HasFinal(); }, 5000));
  EXPECT_EQ(reports_.back().code, webhost::kDownloadCancelled);
  EXPECT_FALSE(Exists(folder() + "/c.bin"));
}

// The renderer keeps one entry per URL, so a replaced transfer must not
// report again: its final report would end the newer request's entry.
TEST_F(DownloadManagerTest, ANewRequestForTheSameUrlReplacesTheOld) {
  TestServer server;
  server.Slow("/f", std::string(20000, 'r'), 2000, 20ms);
  auto manager = MakeManager("");
  manager->Start({server.Url("/f"), "old.bin", "", 0});
  // Nothing is pumped between the two starts, so the first transfer has not ended when the second
  // replaces it.
  manager->Start({server.Url("/f"), "new.bin", "", 0});
  ASSERT_TRUE(webhost_test::PumpUntil([this] { return HasFinal(); }));
  // Goes on pumping after the first final report, to give a late one from the old transfer the
  // chance to appear.
  webhost_test::PumpFor(300);
  EXPECT_EQ(Finals(), 1);
  EXPECT_EQ(reports_.back().text, folder() + "/new.bin");
  EXPECT_FALSE(Exists(folder() + "/old.bin"));
}

TEST_F(DownloadManagerTest, NoReportAfterTheManagerIsGone) {
  TestServer server;
  server.Slow("/f", std::string(20000, 'g'), 2000, 20ms);
  auto manager = MakeManager("");
  manager->Start({server.Url("/f"), "g.bin", "", 0});
  // The server must have seen the request first; otherwise the manager could be gone before there
  // was a transfer to stop.
  ASSERT_TRUE(server.WaitForRequests("/f", 1));
  manager.reset();
  webhost_test::PumpFor(300);
  // Only final reports are counted, as progress may have been reported before the manager was
  // destroyed.
  EXPECT_EQ(Finals(), 0);
}

// Dots are refused only when they form a whole path component, so "..a" and "a.." pass while
// "a/.." does not. "a/" fails as well, since nothing follows its slash.
TEST(ContainedPathTest, AcceptsOnlyPlainRelativePaths) {
  for (const char* ok : {"a.bin", "stickers/s.zip", "a/b/c.d", "..a", "a.."})
    EXPECT_TRUE(webhost::IsContainedRelativePath(ok)) << ok;
  for (const char* bad : {"", "/a", "..", "a/..", "../a", "a/./b", "./a", "a/", "a\\b"})
    EXPECT_FALSE(webhost::IsContainedRelativePath(bad)) << bad;
}

}  // namespace
