#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/webhost/webhost_functions.h"
#include "tests/e2e/e2e_fixture.h"

namespace {

using e2e::E2eBrowser;
using e2e::kVersion;
using e2e::Page;
using webhost_test::PumpFor;

// Each frame notes what its page scripts saw of the native objects.
constexpr char kChild[] =
    "<script>window.bound = typeof ZaVozodu + ',' + typeof Vintrel;"
    "window.version = ZaVozodu.getVersion();</script>";
// The count of two is needed as well as the state check, since every() on an empty list is true
// and would pass before the frames exist. String() turns the result into the text that WaitFor
// compares.
constexpr char kFramesLoaded[] =
    "String(document.readyState == 'complete' && frames.length == 2 &&"
    " Array.from(frames).every(function(f) { return f.document.readyState == 'complete'; }))";

class BridgeTest : public e2e::E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // looked for here before going on.
    if (HasFatalFailure())
      return;
    // The one /child.html reply serves both frames; the query only gives them different addresses.
    server_.Reply("/main.html", 200,
                  Page("<iframe id=a src=/child.html?a></iframe>"
                       "<iframe id=b src=/child.html?b></iframe>"),
                  "text/html");
    server_.Reply("/child.html", 200, Page(kChild), "text/html");
  }
};

TEST_F(BridgeTest, EveryFrameHasBothObjectsAndTheStartUpVersion) {
  E2eBrowser browser(server_.Url("/main.html"));
  ASSERT_TRUE(browser.WaitFor(kFramesLoaded, "true"));
  // Gives "object,object 4.5.6-e2e". The scripts below join their parts with the same comma and
  // space, so one string serves the main page and both frames.
  const std::string expected = std::string("object,object ") + kVersion;
  EXPECT_EQ(browser.Evaluate("typeof ZaVozodu + ',' + typeof Vintrel + ' ' + "
                             "ZaVozodu.getVersion()"),
            expected);
  // The frames wrote these notes from an inline script while loading, so a match shows that the
  // objects were there before the page's own code ran.
  for (const char* frame : {"frames[0]", "frames[1]"}) {
    EXPECT_EQ(browser.Evaluate(std::string(frame) + ".bound + ' ' + " + frame + ".version"),
              expected)
        << frame;
  }
  // One renderer, reported once, and it is the web process, not this one.
  ASSERT_TRUE(
      webhost_test::PumpUntil([&] { return !browser.observer().render_process_ids.empty(); }));
  // Keeps pumping after the first report, so that a second one would be recorded and break the
  // count below.
  PumpFor(200);
  ASSERT_EQ(browser.observer().render_process_ids.size(), 1u);
  const int pid = browser.observer().render_process_ids[0];
  EXPECT_NE(pid, getpid());
  // Signal 0 delivers nothing; the call only succeeds if the process exists and may be signalled.
  EXPECT_EQ(kill(pid, 0), 0);
  EXPECT_EQ(browser.handler().renderProcessId(), pid);
}

TEST_F(BridgeTest, CookieSetInOneFrameIsReadInAnotherThroughTheCookieStore) {
  E2eBrowser browser(server_.Url("/main.html"));
  ASSERT_TRUE(browser.WaitFor(kFramesLoaded, "true"));
  // The read in the second frame starts from the write's callback, so it cannot overtake the
  // write. Both callbacks are defined in the main page, which is why the result lands on its
  // window. The script itself answers 'sent' without waiting for either.
  browser.Evaluate(
      "frames[0].ZaVozodu.setCookie('e2e_key', 'e2e-value', 3600, function() {"
      "  frames[1].ZaVozodu.getCookie(function(cookies) {"
      "    window.cookies = JSON.stringify(cookies);"
      "  });"
      "}); 'sent'");
  // Until the callback has run, window.cookies is undefined and the script answers "undefined", so
  // the polling goes on.
  ASSERT_TRUE(
      browser.WaitFor("String(window.cookies && JSON.parse(window.cookies).e2e_key)", "e2e-value"));
  DllString stored;
  // Asks for the same cookie from native code, by the site's root address and with no page script
  // involved.
  ASSERT_TRUE(Util_QueryCacheValue(server_.Url("/").c_str(), "e2e_key", stored));
  EXPECT_STREQ(stored.data, "e2e-value");
  // The page's own view of the store agrees.
  EXPECT_NE(browser.Evaluate("document.cookie").find("e2e_key=e2e-value"), std::string::npos);
}

// A frame's handler goes with its document: functions kept from it stop
// answering, replies filed from it are dropped, and the page carries on.
TEST_F(BridgeTest, RemovedAndNavigatedFramesReleaseTheirHandlers) {
  E2eBrowser browser(server_.Url("/main.html"));
  ASSERT_TRUE(browser.WaitFor(kFramesLoaded, "true"));
  // The reply to getCookie is filed from a frame that the same script then removes. The callback
  // belongs to the top page, where parent is the window itself, so a reply that did arrive would
  // set window.lateA there.
  browser.Evaluate(
      "window.oldA = frames[0].ZaVozodu.getVersion;"
      "window.oldB = frames[1].ZaVozodu.getVersion;"
      "frames[0].ZaVozodu.getCookie(function() { parent.lateA = true; });"
      "document.getElementById('a').remove();"
      "document.getElementById('b').src = '/child.html?c'; 'done'");
  // With the first iframe gone the second becomes frames[0]. The '?c' check tells its new document
  // from the old one; until then the script answers "false".
  ASSERT_TRUE(
      browser.WaitFor("String(frames.length == 1 && frames[0].location.search == '?c' &&"
                      " frames[0].version)",
                      kVersion));
  EXPECT_EQ(browser.Evaluate("frames[0].bound"), "object,object");
  // Leaves time for a reply to the removed frame to turn up before lateA is read.
  PumpFor(300);
  const char* const kept[] = {"oldA", "oldB"};
  for (const char* name : kept) {
    // Throwing and returning some other value both pass; only the version would mean that the old
    // function still answers.
    const std::string answer =
        browser.Evaluate(std::string("try { String(") + name + "()) } catch (e) { 'threw' }");
    EXPECT_NE(answer, kVersion) << name;
  }
  EXPECT_EQ(browser.Evaluate("String(window.lateA)"), "undefined");
  EXPECT_EQ(browser.Evaluate("ZaVozodu.getVersion()"), kVersion);
  EXPECT_EQ(browser.observer().render_process_ids.size(), 1u);
}

// Only the engine's own pagehide releases a frame's handler: events of that
// name that the page makes itself change nothing.
TEST_F(BridgeTest, PageMadePagehideKeepsTheHandler) {
  E2eBrowser browser(server_.Url("/main.html"));
  ASSERT_TRUE(browser.WaitFor(kFramesLoaded, "true"));
  const char* const kEvents[] = {
      "new Event('pagehide')",
      "new PageTransitionEvent('pagehide', {persisted: false})",
      "new PageTransitionEvent('pageshow', {persisted: true})",
  };
  for (const char* event : kEvents) {
    SCOPED_TRACE(event);
    browser.Evaluate(std::string("window.kept = ZaVozodu.getVersion; window.replied = false;"
                                 "ZaVozodu.getCookie(function() { window.replied = true; });"
                                 "dispatchEvent(") +
                     event + "); 'sent'");
    ASSERT_TRUE(browser.WaitFor("String(window.replied)", "true"));
    EXPECT_EQ(browser.Evaluate("kept() + ' ' + ZaVozodu.getVersion()"),
              std::string(kVersion) + " " + kVersion);
  }
}

}  // namespace

// Whether history brings the document back from the page cache or loads it
// again, its objects answer.
TEST_F(BridgeTest, PageBroughtBackByHistoryKeepsWorkingObjects) {
  // The page runs the child script in the main frame, so window.version is set there, which
  // /main.html does not do.
  server_.Reply("/other.html", 200, Page(kChild), "text/html");
  E2eBrowser browser(server_.Url("/main.html"));
  ASSERT_TRUE(browser.WaitFor(kFramesLoaded, "true"));
  browser.Evaluate("window.marker = 'first visit'; 'ok'");
  browser.handler().LoadURL(server_.Url("/other.html").c_str());
  ASSERT_TRUE(browser.WaitFor("location.pathname + ' ' + window.version",
                              std::string("/other.html ") + kVersion));
  browser.handler().Back();
  // The path and the loaded state are joined into one text: "/main.htmlfalse" while the frames
  // load, "/main.htmltrue" when they are ready.
  ASSERT_TRUE(browser.WaitFor(std::string("location.pathname + (") + kFramesLoaded + ")",
                              "/main.htmltrue"));
  EXPECT_EQ(browser.Evaluate("ZaVozodu.getVersion() + ' ' + frames[1].ZaVozodu.getVersion()"),
            std::string(kVersion) + " " + kVersion);
}
