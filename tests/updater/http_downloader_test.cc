/*
 * Downloads packages from local servers with HttpDownloader and checks the result, the files left
 * in the folder and the progress reports. The fixture's Download makes a new downloader for each
 * call, saves into the test's temporary folder and appends the reports to one shared list. Results
 * mix three sources: 0 for success, libcurl codes for failed transfers, and the downloader's own
 * values such as kTooLarge and -1. The last test checks the size rule for a package file by
 * itself.
 */
#include "include/http_downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "include/package_size.h"
#include "tests/support/silent_listener.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::SilentListener;
using test_support::TempDir;
using test_support::TestServer;
using Clock = std::chrono::steady_clock;

struct Progress {
  unsigned finished, total_kb, done_kb, kbps;
};

class HttpDownloaderTest : public ::testing::Test {
 protected:
  DownloadOptions Options(bool allow_http = false) {
    DownloadOptions options;
    options.tls = TlsSettings{test_support::TestCa::Get().ca_file, allow_http};
    options.flag_path = dir_.Path("is_downloading.o");
    options.stall_seconds = 5;
    return options;
  }
  // Reports of successive calls pile up in progress_, so a test that looks at one download has to
  // clear the list first.
  int Download(const DownloadOptions& options, const std::string& url) {
    HttpDownloader downloader(options);
    return downloader.Download(url, folder(),
                               [this](unsigned f, unsigned t, unsigned d, unsigned k) {
                                 progress_.push_back({f, t, d, k});
                               });
  }
  std::string folder() const { return dir_.path() + "/"; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename());
    return names;
  }

  TempDir dir_;
  TestServer server_{TestServer::Scheme::kHttps};
  std::vector<Progress> progress_;
};

TEST_F(HttpDownloaderTest, StalledTransferEndsAtTheLowSpeedLimit) {
  // 64 KiB are offered in pieces of 8192, but the server stops after 16384 bytes.
  server_.Slow("/pkg", std::string(64 * 1024, 's'), 8192, std::chrono::milliseconds(0), 16384);
  DownloadOptions options = Options();
  options.stall_seconds = 2;
  auto start = Clock::now();
  // libcurl uses its time-out code for a transfer that stays below the low speed limit too.
  EXPECT_EQ(Download(options, server_.Url("/pkg")), CURLE_OPERATION_TIMEDOUT);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(test_support::Exists(options.flag_path));
}

TEST_F(HttpDownloaderTest, SizeLimitHoldsWhileTheBodyArrives) {
  // Two blocks are exactly the limit of 8192 and pass; three make 12288. A chunked answer
  // announces no length, so its excess shows only while bytes arrive, whereas the 8193 bytes of
  // the second row are announced in advance.
  const std::string block(4096, 'b');
  struct Case {
    const char* name;
    std::function<void(TestServer&)> serve;
    int result;
  } cases[] = {
      {"unknown size over the limit",
       [&](TestServer& s) {
         s.Chunked("/pkg", {block, block, block});
       },
       HttpDownloader::kTooLarge},
      {"announced over the limit",
       [&](TestServer& s) { s.Reply("/pkg", 200, block + block + "x"); },
       HttpDownloader::kTooLarge},
      {"unknown size at the limit",
       [&](TestServer& s) {
         s.Chunked("/pkg", {block, block});
       },
       0},
  };
  for (const Case& c : cases) {
    // A folder for each row keeps the size check below from seeing files of an earlier row.
    TempDir dir;
    c.serve(server_);
    DownloadOptions options = Options();
    options.max_bytes = 8192;
    HttpDownloader downloader(options);
    EXPECT_EQ(downloader.Download(server_.Url("/pkg"), dir.path() + "/", nullptr), c.result)
        << c.name;
    // What a refused download leaves behind must also stay within the limit, so a block is checked
    // before it is written.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_LE(fs::file_size(entry.path()), 8192u) << c.name;
  }
}

TEST_F(HttpDownloaderTest, PlainHttpOnlyTo127001AndOnlyWhenAllowed) {
  TestServer plain(TestServer::Scheme::kHttp);
  plain.Reply("/pkg", 200, std::string(5000, 'h'));
  // Redirects are followed here, so the rule for plain http has to hold for the address redirected
  // to and not only for the first one.
  server_.Redirect("/to-plain", plain.Url("/pkg"));
  SilentListener elsewhere;
  struct Case {
    std::string url;
    bool allow_http;
    int result;
  } cases[] = {
      {plain.Url("/pkg"), false, CURLE_UNSUPPORTED_PROTOCOL},
      {server_.Url("/to-plain"), false, CURLE_UNSUPPORTED_PROTOCOL},
      {elsewhere.Url("/pkg"), true, -1},
      {plain.Url("/pkg"), true, 0},
      {server_.Url("/to-plain"), true, 0},
  };
  for (const Case& c : cases) {
    auto start = Clock::now();
    EXPECT_EQ(Download(Options(c.allow_http), c.url), c.result) << c.url << " " << c.allow_http;
    // Three seconds is below the stall limit of 5 set in Options, so a refusal cannot be a
    // time-out in disguise.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.url;
  }
  // Only the last two rows reach the plain server: one directly, one through the redirect.
  EXPECT_EQ(plain.RequestCount("/pkg"), 2u);
}

TEST_F(HttpDownloaderTest, ProgressNeverReportsZeroKilobytes) {
  server_.Slow("/known", std::string(64 * 1024, 'k'), 4096, std::chrono::milliseconds(5));
  server_.Chunked("/unknown", std::vector<std::string>(16, std::string(4096, 'u')));
  server_.Reply("/tiny", 200, std::string(900, 't'));

  ASSERT_EQ(Download(Options(), server_.Url("/known")), 0);
  // At least two reports mean that progress came during the transfer and not just at its end.
  ASSERT_GE(progress_.size(), 2u);
  for (const Progress& p : progress_) {
    EXPECT_EQ(p.total_kb, 64u);
    EXPECT_GT(p.done_kb, 0u);
    EXPECT_EQ(p.finished, p.done_kb == 64u ? 1u : 0u);
  }
  EXPECT_EQ(progress_.back().done_kb, 64u);
  EXPECT_EQ(ReadFile(folder() + "package.zip"), std::string(64 * 1024, 'k'));

  // Neither gives a usable report: /unknown has no announced total, and the 900 bytes of /tiny are
  // 0 whole kilobytes.
  for (const char* path : {"/unknown", "/tiny"}) {
    progress_.clear();
    ASSERT_EQ(Download(Options(), server_.Url(path)), 0) << path;
    EXPECT_TRUE(progress_.empty()) << path;
  }
}

TEST_F(HttpDownloaderTest, FailedDownloadKeepsItsFileNamedAfterTheStart) {
  server_.Reply("/pkg", 404, "missing");
  // The two clock readings bracket the start time that the file name carries in front of its first
  // dot, as in 1234.downloading.
  time_t before = time(nullptr);
  EXPECT_EQ(Download(Options(), server_.Url("/pkg")), -1);
  time_t after = time(nullptr);
  std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u);
  const std::string& name = files[0];
  ASSERT_EQ(name.substr(name.find('.')), ".downloading");
  time_t started = std::stol(name.substr(0, name.find('.')));
  EXPECT_GE(started, before);
  EXPECT_LE(started, after);
}

// Both 4096 and kMaxPackageBytes are accepted, while 4095 and kMaxPackageBytes + 1 are not. The
// messages are compared letter for letter, so their spelling is part of what is fixed here.
TEST(PackageSizeTest, LimitsAreInclusive) {
  const std::string small = "download file error too  small less then: 4096 bytes";
  const std::string large = "download file error too large biger then: 1073741824 bytes";
  TempDir dir;
  struct Case {
    int64_t size;
    std::string error;
  } cases[] = {
      {0, small}, {4095, small}, {4096, ""}, {kMaxPackageBytes, ""}, {kMaxPackageBytes + 1, large}};
  for (const Case& c : cases) {
    std::string path = dir.Path("p" + std::to_string(c.size));
    test_support::WriteFile(path, "");
    fs::resize_file(path, c.size);  // sparse: no disk is used
    EXPECT_EQ(PackageFileSizeError(path), c.error) << c.size;
  }
  // A missing file is treated like one of size 0.
  EXPECT_EQ(PackageFileSizeError(dir.Path("missing")), small);
  EXPECT_EQ(PackageFileSizeError(dir.path()), small) << "a folder is no package";
}

}  // namespace
