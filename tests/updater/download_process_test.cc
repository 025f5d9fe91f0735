// Download requests served by the real updater process from local servers.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "include/package_size.h"
#include "tests/updater/update_fixture.h"
#include "tests/updater/updater_run.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::ReadFile;
using test_support::TestServer;
using test_support::WriteFile;
using Clock = std::chrono::steady_clock;

// Both texts are compared whole, as a report to the client and as the text of an event, so they
// must match the updater's wording down to the spaces.
const std::string kTooSmall = "download file error too  small less then: 4096 bytes";
const std::string kTooLarge = "download file error too large biger then: 1073741824 bytes";

// Both servers run for each case. The plain one is there to show that it is never asked: the table
// test ends by requiring that it saw no request.
struct Servers {
  TestServer https{TestServer::Scheme::kHttps};
  TestServer http{TestServer::Scheme::kHttp};
};

// A body of `announced` bytes of which only the first `sent` are sent
// before the connection is closed.
void Announce(TestServer& server, const std::string& path, size_t announced, size_t sent) {
  // Captures by copy because the handler runs on the server's side after Announce has returned.
  server.Handle(path, [=](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(announced, "application/zip",
                             [=](size_t offset, size_t, httplib::DataSink& sink) {
                               // The provider is called again with a growing offset. For 10000
                               // announced and 5000 sent, the first call writes 5000 bytes, and
                               // the second, at offset 5000, returns false and so breaks off the
                               // body.
                               if (offset >= sent)
                                 return false;
                               std::string piece(std::min<size_t>(sent - offset, 8192), 'a');
                               return sink.write(piece.data(), piece.size());
                             });
  });
}

// /<prefix>1 -> /<prefix>2 -> ... -> /pkg: `hops` redirects.
void RedirectChain(TestServer& server, const std::string& prefix, int hops) {
  // With prefix "r" and 2 hops, /r1 leads to /r2 and /r2 to /pkg. The caller must serve /pkg
  // itself.
  for (int i = 1; i <= hops; ++i) {
    std::string next = i == hops ? "/pkg" : "/" + prefix + std::to_string(i + 1);
    server.Redirect("/" + prefix + std::to_string(i), next, 302);
  }
}

// The second event comes only once the request has yielded a URL; requests refused before that
// leave just "update_begin".
const Events kBegun = {{"update_begin", ""}, {"update_download_begin", ""}};

// Takes the first list by value, so the shared constants it is called with stay as they are.
Events Then(Events first, const Events& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Says only that the transfer went through. A package that is too small still gets this event and
// then "update_failed", because the lower size limit is applied after the download.
const Events kDownloaded = Then(kBegun, {{"update_download_success", ""}});
const Events kDownloadError = Then(kBegun, {{"update_failed", "download error"}});
// A failed transfer gives the client the bare result with no error text; only the size limits and
// bad requests add one.
const ReportTexts kFailed = {{kResult, kFailure}};

// One row of the table. The test calls `prepare` before the updater starts and `request` after it,
// both with the running servers, because URLs depend on ports chosen at run time.
struct DownloadCase {
  const char* name;
  std::function<void(Servers&, UpdaterRun&)> prepare;
  std::function<std::string(const Servers&)> request;
  ReportTexts reports;
  Events events;
  // The package's content after a successful download; nullptr: none.
  const char* package;
};

std::string PackageRequest(const Servers& servers) {
  return UrlRequest(servers.https.Url("/pkg"));
}

// For requests that need no server address; the text is sent exactly as given.
std::function<std::string(const Servers&)> Request(std::string text) {
  return [text](const Servers&) { return text; };
}

std::function<std::string(const Servers&)> HttpsRequest(std::string path) {
  return [path](const Servers& servers) { return UrlRequest(servers.https.Url(path)); };
}

// Returns the step instead of doing it, so it can fill a table row directly or be called inside a
// longer one, as the redirect cases do.
std::function<void(Servers&, UpdaterRun&)> Serve(int status, std::string body) {
  return [status, body](Servers& servers, UpdaterRun&) {
    servers.https.Reply("/pkg", status, body, "application/zip");
  };
}

// For requests that must be refused before a server is contacted.
void NoRoute(Servers&, UpdaterRun&) {}

// The smallest package that is accepted; the next constant is one byte short of it. The rows keep
// pointers into these strings, so they must live as long as the table.
const std::string k4096(4096, 'p');
const std::string k4095(4095, 'p');
const std::string k5000(5000, 'q');

// Pairs of rows sit on either side of a limit: 4096 and 4095 bytes, five and six redirects, the
// largest announced size and one byte more. An announcement at the maximum still fails, since only
// 8192 bytes follow, but as a download error and not as "too large".
const DownloadCase kCases[] = {
    {"Exactly4096",
     Serve(200, k4096),
     PackageRequest,
     {{kResult, kSuccess}},
     kDownloaded,
     k4096.c_str()},
    {"Only4095",
     Serve(200, k4095),
     PackageRequest,
     {{kError, kTooSmall}, {kResult, kFailure}},
     Then(kDownloaded, {{"update_failed", kTooSmall}}),
     nullptr},
    {"AnnouncedOneByteOverTheLimit",
     [](Servers& s, UpdaterRun&) { Announce(s.https, "/pkg", kMaxPackageBytes + 1, 8192); },
     PackageRequest,
     {{kError, kTooLarge}, {kResult, kFailure}},
     Then(kBegun, {{"update_failed", kTooLarge}}),
     nullptr},
    {"AnnouncedAtTheLimitIsNotRefusedForItsSize",
     [](Servers& s, UpdaterRun&) { Announce(s.https, "/pkg", kMaxPackageBytes, 8192); },
     PackageRequest, kFailed, kDownloadError, nullptr},
    {"TruncatedBody", [](Servers& s, UpdaterRun&) { Announce(s.https, "/pkg", 10000, 5000); },
     PackageRequest, kFailed, kDownloadError, nullptr},
    {"FiveRedirects",
     [](Servers& s, UpdaterRun& run) {
       RedirectChain(s.https, "r", 5);
       Serve(200, k5000)(s, run);
     },
     HttpsRequest("/r1"),
     {{kResult, kSuccess}},
     kDownloaded,
     k5000.c_str()},
    {"SixRedirects",
     [](Servers& s, UpdaterRun& run) {
       // Differs from the row before only in the number of hops. The same good package waits at
       // the end, so the failure can come only from the sixth redirect.
       RedirectChain(s.https, "r", 6);
       Serve(200, k5000)(s, run);
     },
     HttpsRequest("/r1"), kFailed, kDownloadError, nullptr},
    {"PartialContentIsSuccess",
     Serve(206, k5000),
     PackageRequest,
     {{kResult, kSuccess}},
     kDownloaded,
     k5000.c_str()},
    {"NotModified", Serve(304, ""), PackageRequest, kFailed, kDownloadError, nullptr},
    {"NotFoundWithABody", Serve(404, k5000), PackageRequest, kFailed, kDownloadError, nullptr},
    {"ServerError", Serve(500, k5000), PackageRequest, kFailed, kDownloadError, nullptr},
    {"PlainHttpRefused", [](Servers& s, UpdaterRun&) { s.http.Reply("/pkg", 200, k5000); },
     [](const Servers& s) { return UrlRequest(s.http.Url("/pkg")); }, kFailed, kDownloadError,
     nullptr},
    {"RedirectToPlainHttpRefused",
     [](Servers& s, UpdaterRun&) {
       // The plain server offers a package of acceptable size, so the scheme alone is left as the
       // reason for refusing it.
       s.http.Reply("/pkg", 200, k5000);
       s.https.Redirect("/pkg", s.http.Url("/pkg"), 302);
     },
     PackageRequest, kFailed, kDownloadError, nullptr},
    {"RequestNotJson",
     NoRoute,
     Request("not json"),
     {{kError, "download param error must json"}},
     {{"update_begin", ""}, {"update_failed", "download param error"}},
     nullptr},
    {"RequestNotAnObject",
     NoRoute,
     Request("[\"https://x\"]"),
     {{kError, "download param error must json"}},
     {{"update_begin", ""}, {"update_failed", "download param error"}},
     nullptr},
    {"RequestWithoutUrl",
     NoRoute,
     Request("{}"),
     {{kError, "url is empty {url:***}"}},
     {{"update_begin", ""}, {"update_failed", "download param url empty"}},
     nullptr},
    {"UrlNotAString",
     NoRoute,
     Request("{\"url\":5}"),
     {{kError, "url is empty {url:***}"}},
     {{"update_begin", ""}, {"update_failed", "download param url empty"}},
     nullptr},
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name;
}

// The exact content of Available.json after a success. It is compared as text, so member order and
// spacing count.
std::string Record(const std::string& package) {
  return "{\"success\":1,\"path\":\"" + package + "\"}";
}

class DownloadProcessTest : public ::testing::TestWithParam<DownloadCase> {};

// Plays one row: a single download request, then the reports, the events and the files left in the
// work directory. The files are looked at only after Finish, when the process can no longer change
// them.
TEST_P(DownloadProcessTest, ReportsEventsAndRecord) {
  const DownloadCase& c = GetParam();
  Servers servers;
  UpdaterRun run;
  c.prepare(servers, run);
  run.Start("{\"path\":\"" + run.Work("QUORVATEACHER.app") + "\",\"version\":\"1.0.0\"}");
  ASSERT_TRUE(run.client().StartDownload(c.request(servers)));
  std::vector<update_relay::Report> reports = run.ReportsToEnd();
  EXPECT_EQ(run.Finish(), 0);

  EXPECT_EQ(Texts(reports), c.reports);
  EXPECT_EQ(run.Events(), c.events);
  for (const auto& report : reports) {
    // The table lists no progress reports; those that arrive are checked only here.
    if (report.kind == kProgress) {
      EXPECT_TRUE(report.total_kb > 0 && report.done_kb > 0) << "a progress report of 0 KB";
    }
  }
  std::string package = run.Work("Downloads/package.zip");
  // The flag file must be gone after success and failure alike, as it stands for a download in
  // progress.
  EXPECT_FALSE(Exists(run.Work("is_downloading.o")));
  if (c.package) {
    EXPECT_EQ(ReadFile(package), c.package);
    EXPECT_EQ(ReadFile(run.Work("Available.json")), Record(package));
  } else {
    // A failure may leave neither a package nor a record that points to one, not even after a
    // transfer that completed but was too small.
    EXPECT_FALSE(Exists(package));
    EXPECT_FALSE(Exists(run.Work("Available.json")));
  }
  EXPECT_EQ(servers.http.Requests().size(), 0u) << "plain http was spoken";
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         DownloadProcessTest,
                         ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory takes the flag file's name, so the file cannot be created. Deleting that file is how
// a download is cancelled, so the updater must fail without asking the server, and must not remove
// what it did not make.
TEST(DownloadProcessTest, FlagFileInTheWayIsLeftAlone) {
  Servers servers;
  UpdaterRun run;
  servers.https.Reply("/pkg", 200, k5000);
  fs::create_directories(run.Work("is_downloading.o"));
  run.Start("{\"path\":\"/x\"}");
  ASSERT_TRUE(run.client().StartDownload(PackageRequest(servers)));
  EXPECT_EQ(Texts(run.ReportsToEnd()), kFailed);
  EXPECT_EQ(run.Finish(), 0);
  // "update_download_begin" is expected even though no request goes out.
  EXPECT_EQ(run.Events(), kDownloadError);
  EXPECT_TRUE(fs::is_directory(run.Work("is_downloading.o")));
  EXPECT_EQ(servers.https.RequestCount("/pkg"), 0u) << "downloaded without a way to cancel";
}

TEST(DownloadProcessTest, FullDiskFails) {
  Servers servers;
  UpdaterRun run;
  // 4 MiB is eight times the file size limit set below, so writing must fail partway through the
  // body.
  const std::string body(4 << 20, 'f');
  servers.https.Reply("/pkg", 200, body);
  // Files of the updater may not grow past 512 KiB; an ignored SIGXFSZ makes
  // writes beyond fail with EFBIG, as on a full disk.
  std::string launcher = run.Work("limited.sh");
  // The limit counts blocks of 512 bytes: 1024 of them make 512 KiB. Both the limit and the
  // ignored signal survive exec, which also makes the updater take the shell's place as the
  // process being waited for. "$@" passes its arguments on.
  WriteFile(launcher,
            "#!/bin/sh\ntrap '' XFSZ\nulimit -f 1024\nexec '" + run.Program() + "' \"$@\"\n");
  fs::permissions(launcher, fs::perms(0755));
  run.SetLauncher(launcher);
  run.Start("{\"path\":\"/x\"}");
  ASSERT_TRUE(run.client().StartDownload(PackageRequest(servers)));
  EXPECT_EQ(Texts(run.ReportsToEnd()), kFailed);
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Events(), kDownloadError);
  // The part written before the error must have been removed.
  EXPECT_FALSE(Exists(run.Work("Downloads/package.zip")));
  EXPECT_FALSE(Exists(run.Work("Available.json")));
}

struct CancelCase {
  const char* name;
  std::function<void(TestServer&)> serve;
};

// Each way of serving keeps the download from ending by itself in time. At 1024 bytes every 40 ms,
// the 400 KiB body takes about 16 seconds. The stalled one stops after 16384 bytes, so there the
// cancel must work while no data arrives.
TEST(DownloadProcessTest, DeletingTheFlagFileCancelsWithin3Seconds) {
  const std::string body(400 * 1024, 'c');
  const CancelCase cases[] = {
      {"known size",
       [&](TestServer& s) { s.Slow("/pkg", body, 1024, std::chrono::milliseconds(40)); }},
      {"unknown size",
       [&](TestServer& s) {
         s.Chunked("/pkg", std::vector<std::string>(400, std::string(1024, 'c')),
                   std::chrono::milliseconds(40));
       }},
      {"stalled",
       [&](TestServer& s) { s.Slow("/pkg", body, 8192, std::chrono::milliseconds(0), 16384); }},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, so that the request awaited below is this case's own.
    TestServer server(TestServer::Scheme::kHttps);
    c.serve(server);
    UpdaterRun run;
    run.Start("{\"path\":\"/x\"}");
    ASSERT_TRUE(run.client().StartDownload(UrlRequest(server.Url("/pkg"))));
    ASSERT_TRUE(server.WaitForRequests("/pkg", 1));
    // Lets the download get under way, so that the deletion interrupts a running transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(Exists(run.Work("is_downloading.o")));
    // fs::remove returns false if there was nothing to delete, so this also proves that the test,
    // and not the updater, took the file away.
    ASSERT_TRUE(fs::remove(run.Work("is_downloading.o")));
    const auto deleted = Clock::now();
    std::optional<update_relay::Report> report;
    // Progress reports may still arrive after the deletion and are skipped. The loop also stops
    // when no report comes, so the result has to be checked before it is used.
    do {
      report = run.NextReport();
    } while (report && report->kind == kProgress);
    const auto waited = Clock::now() - deleted;
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, kResult);
    EXPECT_EQ(report->text, kFailure);
    // The timer looks every 3 s; the rest is slack for a loaded machine.
    EXPECT_LT(waited, std::chrono::milliseconds(3800));
    EXPECT_EQ(run.Finish(), 0);
    // To the client a cancelled download looks like any failed one. Only the event tells them
    // apart: "update_cancel" stands where "update_failed" would.
    EXPECT_EQ(run.Events(), Then(kBegun, {{"update_cancel", ""}}));
    EXPECT_FALSE(Exists(run.Work("Downloads/package.zip")));
    EXPECT_FALSE(Exists(run.Work("is_downloading.o")));
  }
}

}  // namespace
}  // namespace updater_test
