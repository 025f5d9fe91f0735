#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/random_bytes.h"

namespace {

using e2e::E2eBrowser;
using e2e::Page;
using std::chrono::milliseconds;

// GLib returns the digest as hex text that the caller must free, so it is copied first. The
// explicit size keeps zero bytes in the data from ending it early.
std::string Md5(const std::string& bytes) {
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string text = digest;
  g_free(digest);
  return text;
}

// The page starts a download; its callbacks note the progress and the final
// report, and with cancel set it stops the download at its first progress.
std::string StartDownload(const std::string& url,
                          const std::string& path,
                          const std::string& md5,
                          bool cancel) {
  return "window.percents = []; window.final = undefined;"
         "ZaVozodu.downloadFile({url: '" +
         url + "', path: '" + path + "', md5: '" + md5 +
         "'},"
         "  function(received, total, percent) {"
         "    percents.push(percent);" +
         (cancel ? std::string("if (percents.length == 1) ZaVozodu.stopDownload('" + url + "');")
                 : std::string()) +
         "  },"
         "  function(code, text) { window.final = code + ' ' + text; });"
         "'started'";
}

class DownloadE2eTest : public e2e::E2eTest {};

TEST_F(DownloadE2eTest, ReportsProgressAndTheFinalResult) {
  const std::string body = test_support::RandomBytes(256 * 1024, 2);
  server_.Slow("/file.bin", body, 16 * 1024, milliseconds(10));
  server_.Slow("/stalled.bin", body, 16 * 1024, milliseconds(10), 64 * 1024);
  server_.Reply("/page.html", 200, Page("download"), "text/html");
  E2eBrowser browser(server_.Url("/page.html"));
  ASSERT_TRUE(browser.WaitFor("document.readyState + location.pathname", "complete/page.html"));
  const std::string folder = env_.DataFolder(e2e::kUa) + "/download/";

  // The final field holds only the start of the expected report: the code, and for the successful
  // case also the path of the saved file.
  struct Case {
    const char* name;
    const char* url_path;
    std::string md5;
    bool cancel;
    std::string final;
    bool kept;
  } const cases[] = {
      {"matching digest", "/file.bin", Md5(body), false, "0 " + folder + "ok.bin", true},
      {"digest mismatch", "/file.bin", Md5("other"), false, "3", false},
      {"cancelled", "/stalled.bin", "", true, "5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate file name for each case keeps one result from passing for another: "digest
    // mismatch" starts with d and gives bad.bin, "cancelled" gives cut.bin.
    const std::string file = std::string(c.kept ? "ok" : c.name[0] == 'd' ? "bad" : "cut") + ".bin";
    browser.Evaluate(StartDownload(server_.Url(c.url_path), file, c.md5, c.cancel));
    // String() matters here: Evaluate returns an empty text for a bare undefined, which would end
    // the wait at once.
    ASSERT_TRUE(webhost_test::PumpUntil(
        [&] { return browser.Evaluate("String(window.final)") != "undefined"; }, 20000));
    const std::string final = browser.Evaluate("window.final");
    // Compared as a prefix, so the message text after the code is left open.
    EXPECT_EQ(final.substr(0, c.final.size()), c.final);
    EXPECT_EQ(test_support::Exists(folder + file), c.kept);
    if (c.kept) {
      EXPECT_EQ(test_support::ReadFile(folder + file), body);
    }
    // Equal neighbours are allowed, falling values are not: 6, 6, 12 passes and 12, 6 fails. The
    // length check is needed because every() accepts an empty list.
    EXPECT_EQ(browser.Evaluate("String(percents.length > 0 && percents.every(function(p, i) {"
                               "  return p >= 0 && p <= 100 && (i == 0 || p >= percents[i - 1]);"
                               "}))"),
              "true")
        << browser.Evaluate("percents.join(',')");
  }
}

// Without a "path" the page still gets an id and then the browser process's
// answer; the download folder stays.
TEST_F(DownloadE2eTest, WithoutAPathTheHostAnswers) {
  server_.Reply("/page.html", 200, Page("download"), "text/html");
  E2eBrowser browser(server_.Url("/page.html"));
  ASSERT_TRUE(browser.WaitFor("document.readyState + location.pathname", "complete/page.html"));
  EXPECT_EQ(browser.Evaluate("window.final = undefined;"
                             "typeof ZaVozodu.downloadFile({url: '" +
                             server_.Url("/file.bin") +
                             "'}, function() {},"
                             "  function(code, text) { window.final = code + ' ' + text; })"),
            "number");
  ASSERT_TRUE(webhost_test::PumpUntil(
      [&] { return browser.Evaluate("String(window.final)") != "undefined"; }, 20000));
  EXPECT_EQ(browser.Evaluate("window.final"), "1 refused request");
  EXPECT_TRUE(test_support::Exists(env_.DataFolder(e2e::kUa) + "/download"));
}

}  // namespace
