/*
 * Runs curl_http_downloader against a local server with scripted answers and checks its result,
 * the target file, the temporary file beside it and what it prints. A result of 0 means that the
 * target was replaced, -1 is the downloader's own failure, such as a 404 or a missing folder, and
 * other values are libcurl's codes. Most tests go through Fetch, which makes a downloader per
 * call; those that need the temporary path or a second try on one object make their own. The
 * process exit test runs a separate program, and RedactHeaders is checked on plain strings.
 */
#include "src/common/util/curl_http.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::TestCa;
using test_support::TestServer;
using test_support::WriteFile;

// Names in `folder` other than `except`.
std::set<std::string> Leftovers(const std::string& folder, const std::string& except) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name != except)
      names.insert(name);
  }
  return names;
}

// Binds to port 0 on the loopback address, so that the system picks a free port, and reads the
// number back. The socket never listens and is closed at once, so a connection to the port is
// refused. Nothing reserves the number afterwards, so it should be used right away.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class CurlHttpTest : public ::testing::Test {
 protected:
  // Downloads into `target` (dir_/target by default), trusting the test CA
  // unless other options are given; stdout is captured into `printed`.
  int Fetch(const std::string& url,
            std::string* printed = nullptr,
            curl_http_downloader::Progress progress = nullptr,
            const std::string& target = "",
            const curl_http_downloader::Options* options = nullptr) {
    curl_http_downloader downloader("target");
    // The server's certificate comes from the test CA, so an HTTPS download needs this file.
    // Options given by the caller replace these completely and are not merged with them.
    curl_http_downloader::Options trusting;
    trusting.ca_file = TestCa::Get().ca_file;
    downloader.set_options(options ? *options : trusting);
    // gtest allows one capture of stdout at a time, so a test must not call Fetch while its own
    // capture is open.
    testing::internal::CaptureStdout();
    int result = downloader.Download(url, target.empty() ? target_ : target, progress);
    std::string out = testing::internal::GetCapturedStdout();
    if (printed)
      *printed = out;
    return result;
  }

  TempDir dir_;
  // Uses dir_, so it has to be declared after it.
  std::string target_ = dir_.Path("target");
};

TEST_F(CurlHttpTest, OkReplacesTargetAndReportsProgress) {
  TestServer server;
  std::string body(300 * 1024, 'b');
  server.Reply("/file", 200, body);
  // An existing target shows that a good download replaces the file, not only creates it.
  WriteFile(target_, "old target");
  double last_now = 0, last_total = 0;
  std::string printed;
  EXPECT_EQ(Fetch(server.Url("/file"), &printed,
                  [&](double total, double now, double, double) {
                    last_total = total;
                    last_now = now;
                  }),
            0);
  EXPECT_EQ(ReadFile(target_), body);
  // The last progress call has to report the full 307200 bytes, both as the total and as received.
  EXPECT_EQ(last_total, body.size());
  EXPECT_EQ(last_now, body.size());
  EXPECT_EQ(printed, "");
  // The temporary file is gone after a success.
  EXPECT_TRUE(Leftovers(dir_.path(), "target").empty());
}

TEST_F(CurlHttpTest, NotFoundKeepsBodyInTemporaryFileAndPrintsHeaders) {
  TestServer server;
  server.Reply("/missing", 404, "no such file", "text/plain",
               {{"Set-Cookie", "session=secret123"}, {"X-Trace", "t-1"}});
  WriteFile(target_, "old target");
  // Made here and not through Fetch, because temporary_path() is read after the download.
  curl_http_downloader downloader("target");
  testing::internal::CaptureStdout();
  int result = downloader.Download(server.Url("/missing"), target_, nullptr);
  std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(result, -1);
  EXPECT_EQ(ReadFile(target_), "old target");
  EXPECT_EQ(ReadFile(downloader.temporary_path()), "no such file");
  // The temporary name starts with the full target path, so the file lies in the same folder.
  EXPECT_EQ(downloader.temporary_path().rfind(target_, 0), 0u);
  EXPECT_NE(downloader.temporary_path().find(".downloading"), std::string::npos);
  EXPECT_NE(printed.find("404"), std::string::npos) << printed;
  EXPECT_NE(printed.find("X-Trace: t-1"), std::string::npos) << printed;
  // The header's name stays visible for diagnosis while its value is hidden; other headers are
  // printed in full.
  EXPECT_NE(printed.find("Set-Cookie: [redacted]"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("secret123"), std::string::npos) << printed;
}

TEST_F(CurlHttpTest, RedirectChains) {
  TestServer server;
  server.Reply("/end", 200, "arrived");
  // Each address points to the one before it and /r1 to /end, so /rN takes N redirects. /r5 is the
  // longest chain that is followed, and /r6 needs one more.
  for (int i = 1; i <= 6; ++i)
    server.Redirect("/r" + std::to_string(i), i == 1 ? "/end" : "/r" + std::to_string(i - 1));
  std::string printed;
  EXPECT_EQ(Fetch(server.Url("/r5"), &printed), 0);
  EXPECT_EQ(ReadFile(target_), "arrived");
  EXPECT_EQ(printed, "") << "the last status is 200";

  std::string untouched = dir_.Path("untouched");
  EXPECT_EQ(Fetch(server.Url("/r6"), &printed, nullptr, untouched), CURLE_TOO_MANY_REDIRECTS);
  EXPECT_FALSE(Exists(untouched));
  // The status of the last answer is printed, and here that is still a redirect.
  EXPECT_NE(printed.find("302"), std::string::npos);
}

TEST_F(CurlHttpTest, MissingTargetFolderSendsNoRequest) {
  TestServer server;
  server.Reply("/file", 200, "x");
  // A first request proves the server is up (the control for the count).
  ASSERT_EQ(Fetch(server.Url("/file")), 0);
  curl_http_downloader downloader("file");
  EXPECT_EQ(downloader.Download(server.Url("/file"), dir_.Path("no/such/folder/file"), nullptr),
            -1);
  // Still the one request from the control: the missing folder is noticed before anything is sent.
  EXPECT_EQ(server.RequestCount("/file"), 1u);
  // The downloader does not create missing folders either.
  EXPECT_FALSE(Exists(dir_.Path("no")));
}

TEST_F(CurlHttpTest, TlsIsVerified) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/file", 200, "secure");
  // The control: with the test CA the same address works, so the failures below come from the
  // trust settings.
  EXPECT_EQ(Fetch(server.Url("/file")), 0);
  EXPECT_EQ(ReadFile(target_), "secure");

  // One set of options left at its defaults and one that names the system's bundle. Neither covers
  // the test CA, so both must fail verification.
  curl_http_downloader::Options system_store;
  curl_http_downloader::Options other_ca;
  other_ca.ca_file = "/etc/ssl/certs/ca-certificates.crt";
  // A missing bundle would give a different error and say nothing about verification.
  ASSERT_TRUE(Exists(other_ca.ca_file));
  int n = 0;
  for (const auto* options : {&system_store, &other_ca}) {
    std::string target = dir_.Path("untrusted" + std::to_string(++n));
    EXPECT_EQ(Fetch(server.Url("/file"), nullptr, nullptr, target, options),
              CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_FALSE(Exists(target));
  }
}

TEST_F(CurlHttpTest, OnlyHttpAndHttpsAreFetched) {
  TestServer server;
  WriteFile(dir_.Path("local.txt"), "local secret");
  // A redirect must not lead to a scheme that is refused when asked for directly. Without that
  // check a server could have a local file copied into the target.
  server.Redirect("/to-file", "file://" + dir_.Path("local.txt"));
  struct Case {
    std::string url;
    int result;
  } cases[] = {
      {"file://" + dir_.Path("local.txt"), CURLE_UNSUPPORTED_PROTOCOL},
      {server.Url("/to-file"), CURLE_UNSUPPORTED_PROTOCOL},
      {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", CURLE_UNSUPPORTED_PROTOCOL},
      {"http://127.0.0.1:" + std::to_string(FreePort()) + "/x", CURLE_COULDNT_CONNECT},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string target = dir_.Path("target" + std::to_string(++n));
    EXPECT_EQ(Fetch(c.url, nullptr, nullptr, target), c.result) << c.url;
    EXPECT_FALSE(Exists(target)) << c.url;
  }
}

TEST_F(CurlHttpTest, StalledTransferIsEnded) {
  TestServer server;
  // The server sends 4096 of the 65536 bytes and then goes quiet with the connection open.
  server.Slow("/stall", std::string(64 * 1024, 's'), 1024, std::chrono::milliseconds(0), 4096);
  curl_http_downloader downloader("stall");
  curl_http_downloader::Options options;
  // libcurl averages the speed over the last seconds, so a limit far above a
  // stall's average ends it soon after the data stops.
  options.low_speed_limit_bytes = 100000;
  // The speed has to stay below the limit for one second before libcurl gives up.
  options.low_speed_time_seconds = 1;
  downloader.set_options(options);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(downloader.Download(server.Url("/stall"), target_, nullptr), CURLE_OPERATION_TIMEDOUT);
  // Well above the expected second or so, to allow for a slow machine, but low enough to show that
  // the stall limit ended the transfer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(Exists(target_));
  // What arrived before the stall stays in the temporary file; the target is never created.
  EXPECT_EQ(ReadFile(downloader.temporary_path()).size(), 4096u);
}

TEST_F(CurlHttpTest, ConcurrentDownloadsOfOneTargetNeverInterleave) {
  TestServer server;
  std::string a(256 * 1024, 'a');
  std::string b(256 * 1024, 'b');
  // 256 KiB in pieces of 16 KiB is 16 pieces, and at 20 ms each a transfer lasts about 320 ms.
  // That is long enough for the two downloads to overlap.
  server.Slow("/a", a, 16 * 1024, std::chrono::milliseconds(20));
  server.Slow("/b", b, 16 * 1024, std::chrono::milliseconds(20));
  auto fetch = [&](const std::string& path) {
    curl_http_downloader downloader(path);
    return downloader.Download(server.Url(path), target_, nullptr);
  };
  for (int round = 0; round < 3; ++round) {
    // The async policy gives each download its own thread; the default one could run them one
    // after the other.
    auto first = std::async(std::launch::async, fetch, "/a");
    auto second = std::async(std::launch::async, fetch, "/b");
    int result_a = first.get();
    int result_b = second.get();
    // Either download may lose with -1, but a libcurl error is not expected, and at least one of
    // them must succeed.
    EXPECT_TRUE(result_a == 0 || result_a == -1) << result_a;
    EXPECT_TRUE(result_b == 0 || result_b == -1) << result_b;
    EXPECT_TRUE(result_a == 0 || result_b == 0);
    std::string content = ReadFile(target_);
    // A mix of the two letters or a short file would mean that both wrote to the same file or that
    // an unfinished one was put in place.
    EXPECT_TRUE(content == a || content == b) << "round " << round;
  }
}

TEST_F(CurlHttpTest, OneObjectRetriesIntoItsOwnTemporaryFile) {
  TestServer server;
  server.Reply("/mirror1", 404, "gone");
  server.Reply("/mirror2", 200, "package");
  curl_http_downloader downloader("package");
  testing::internal::CaptureStdout();
  int first = downloader.Download(server.Url("/mirror1"), target_, nullptr);
  // The same object goes on after its 404, as when a second mirror is tried. Nothing of the first
  // body, "gone", may end up in the target.
  int second = downloader.Download(server.Url("/mirror2"), target_, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(ReadFile(target_), "package");
}

// The page's "download" makes a new downloader per call: a retry right after
// a failure must not be blocked by what the failure left, nor by a file that
// happens to hold the first temporary name.
TEST_F(CurlHttpTest, RetryWithinTheSameSecondByAnotherObjectIsFetched) {
  TestServer server;
  server.Reply("/flaky", 404, "not yet");
  server.Reply("/ready", 200, "the file");
  const struct {
    const char* label;
    bool plant;  // a foreign file at this second's (and the next's) first name
  } kCases[] = {{"after a 404", false}, {"beside a planted leftover", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string target = dir_.Path(std::string("retry-") + (c.plant ? "planted" : "plain"));
    const long long now = time(nullptr);
    if (c.plant) {
      // The first temporary name is the target, the time in seconds and the suffix. The clock may
      // tick before the download starts, so the name for the next second is taken as well.
      for (long long second : {now, now + 1})
        WriteFile(target + std::to_string(second) + ".downloading", "foreign");
    }
    std::string failed_temp;
    testing::internal::CaptureStdout();
    {
      // The scope ends the first downloader before the second starts, as with separate calls. Its
      // temporary file has to outlive it, because it is read again below.
      curl_http_downloader first("retry");
      EXPECT_EQ(first.Download(server.Url("/flaky"), target, nullptr), -1);
      failed_temp = first.temporary_path();
    }
    curl_http_downloader second("retry");
    const int result = second.Download(server.Url("/ready"), target, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(target), "the file");
    EXPECT_EQ(ReadFile(failed_temp), "not yet");
    // Both may run within one second, so the time alone does not keep the two names apart.
    EXPECT_NE(second.temporary_path(), failed_temp);
    if (c.plant) {
      // The foreign file keeps its content: a name already in use is passed over, not overwritten.
      EXPECT_EQ(ReadFile(target + std::to_string(now) + ".downloading"), "foreign");
    }
  }
  // One request for each of the two cases, so the second downloader succeeds at its first try.
  EXPECT_EQ(server.RequestCount("/ready"), 2u);
}

// Detached workers may still be starting or running transfers while the
// process ends; none of them may bring it down.
TEST(CurlHttpExit, ProcessEndsCleanlyUnderRunningDownloads) {
  TestServer server(TestServer::Scheme::kHttps);
  // 64 pieces with a pause of 1 ms keep each transfer going for some 64 ms.
  server.Slow("/slow", std::string(64 * 1024, 's'), 1024, std::chrono::milliseconds(1));
  TempDir dir;
  for (int run = 0; run < 20; ++run) {
    // A separate program, because the end of the process is what is tested. The single quotes keep
    // paths with spaces together in the shell. The last argument runs from 0 to 9 twice over the
    // 20 runs.
    const std::string command = std::string("'") + EXIT_DURING_DOWNLOADS + "' '" +
                                server.Url("/slow") + "' '" + TestCa::Get().ca_file + "' '" +
                                dir.path() + "' " + std::to_string(run % 10);
    const int status = std::system(command.c_str());
    // Covers both ways in which a crash can show: as a signal, or as a nonzero exit code from the
    // shell, such as 139 for signal 11.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "run " << run << ": status " << status;
  }
}

// Names match as a whole and in any case, so Set-Cookie2 and X-Set-Cookie keep their values. The
// line ending is kept as it came, a space is put after the colon even if the input had none, and a
// last line without a line ending is covered too.
TEST(RedactHeaders, HidesCookieAndAuthorizationValues) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"HTTP/1.1 404 Not Found\r\nSet-Cookie: a=b\r\nX: y\r\n\r\n",
       "HTTP/1.1 404 Not Found\r\nSet-Cookie: [redacted]\r\nX: y\r\n\r\n"},
      {"set-cookie:a=b\nAUTHORIZATION: Bearer t\n",
       "set-cookie: [redacted]\nAUTHORIZATION: [redacted]\n"},
      {"Set-Cookie2: x\r\nX-Set-Cookie: y\r\n", "Set-Cookie2: x\r\nX-Set-Cookie: y\r\n"},
      {"Authorization: last line", "Authorization: [redacted]"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RedactHeaders(c.in), c.out) << c.in;
}

}  // namespace
