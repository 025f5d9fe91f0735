/*
 * Starts a renderer, loads documents into child frames and runs page script to check what each
 * frame's global objects hold and how long the native handlers behind them live. Handler state
 * belongs to a frame: a navigation replaces one frame's handler, while the others keep their
 * values and pending replies. Start or StartWith comes first in each test, and a child frame has
 * to be loaded before script is run in it. Results come back from Run as JSON text, so the
 * expectations compare strings.
 */
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "include/cef_crash_util.h"
#include "tests/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

// Written as compact JSON without spaces, because it is compared as text with what the page
// returns. The order is part of the check, so a new binding has to be added here at the position
// where it is bound. checkUpdate is listed although no handler answers to it, and setFaceVendor is
// absent because pages must not see it.
const char kZaVozoduNames[] =
    "[\"setCookie\",\"getCookie\",\"clearCookie\",\"getVersion\",\"getMachineID\","
    "\"getChannelID\",\"getOSVersion\",\"checkUpdate\",\"startUpdate\",\"cancelUpdate\","
    "\"reload\",\"setOpenClassCallback\",\"setLogoutCallback\",\"getConfig\",\"openClass\","
    "\"logout\",\"downloadHomework\",\"getHomeworkState\",\"setNetErrorCallback\","
    "\"setWinSize\",\"isWindows\",\"exitClassRoom\",\"switchToDb\",\"switchToNA\","
    "\"setJsCallback\",\"log\",\"openExternal\",\"getScreenWidth\",\"getScreenHeight\","
    "\"onPageChange\",\"cmd\",\"switchLine\",\"getFaceVendor\",\"openSnapshot\",\"download\","
    "\"isDownloaded\",\"removeDownloadFile\",\"readDownloadData\",\"setEventCallback\","
    "\"setWindowTitle\",\"setMax\",\"setMin\",\"setRestore\",\"setCurrentDevice\","
    "\"isSupportFeature\",\"downloadFile\",\"stopDownload\",\"detectFileExist\","
    "\"downloadSticker\",\"detectStickerExist\"]";

const char kVintrelNames[] =
    "[\"load\",\"initCore\",\"destroyCore\",\"startRoom\",\"stopRoom\",\"sendSignalMessage\","
    "\"registerSignalCommonCallBack\",\"sendAudioData\",\"sendVideoData\","
    "\"registerAudioDataCallBack\",\"registerVideoDataCallBack\",\"setCameraCtrl\","
    "\"setMicphoneCtrl\",\"setSpeakerCtrl\",\"registerDeviceCommonCallBack\",\"setLogLevel\","
    "\"registerCoreCommonCallBack\",\"registerNetworkCommonCallBack\","
    "\"registerLogCommonCallBack\",\"isSupportFaceDetect\"]";

// Names in binding order, and that every one is a function named after itself.
const char kShape[] =
    "var check = function(o) { return Object.keys(o).every(function(k) {"
    "  return typeof o[k] === 'function' && o[k].name === k; }); };"
    "return [Object.keys(ZaVozodu), Object.keys(Vintrel),"
    "        check(ZaVozodu) && check(Vintrel)];";

// The three frames are checked separately, since a binding made only for the main frame would pass
// there and fail in the children.
TEST_F(RendererTest, EveryFrameGetsBothObjectsWithTheBoundNamesInOrder) {
  Start();
  CefRefPtr<CefFrame> one = host_->CreateChildFrame(main_, "one", "https://one.test/");
  CefRefPtr<CefFrame> two = host_->CreateChildFrame(main_, "two", "https://two.test/");
  host_->LoadDocument(one);
  host_->LoadDocument(two);
  // Joins the two name arrays and the result of the function check into one outer array, the same
  // shape that kShape returns.
  const std::string expected = std::string("[") + kZaVozoduNames + "," + kVintrelNames + ",true]";
  for (CefRefPtr<CefFrame> frame : {main_, one, two}) {
    SCOPED_TRACE(frame->GetName().ToString());
    EXPECT_EQ(expected, Run(frame, kShape));
    // The in operator also finds inherited properties, so false here means that setFaceVendor is
    // not reachable through a prototype either.
    EXPECT_EQ("[false,true]",
              Run(frame,
                  "return ['setFaceVendor' in ZaVozodu || 'setFaceVendor' in Vintrel,"
                  " typeof ZaVozodu.checkUpdate === 'function'];"));
  }
}

// checkUpdate is a real function on the object, so calling it does not throw. The call reaches the
// dispatcher, which knows no such name, logs it and gives the page undefined, and no message goes
// to the browser.
TEST_F(RendererTest, CheckUpdateTakesTheUnknownNamePath) {
  Start();
  EXPECT_EQ("undefined", Run("return ZaVozodu.checkUpdate('x');"));
  EXPECT_TRUE(log_.Contains("brdg Function does not exist. checkUpdate"));
  EXPECT_TRUE(host_->Sent().size() == 1u);  // only msg_render_process_created
}

// Tells apart three kinds of frame after a vendor change: the one that got the message, one that
// navigated afterwards and one that was left alone.
TEST_F(RendererTest, NavigatingOneChildGivesItAFreshHandlerAndKeepsTheOthers) {
  Start();
  CefRefPtr<CefFrame> one = host_->CreateChildFrame(main_, "one", "https://one.test/");
  CefRefPtr<CefFrame> two = host_->CreateChildFrame(main_, "two", "https://two.test/");
  host_->LoadDocument(one);
  host_->LoadDocument(two);
  // A pending reply of frame two shows that its handler and entries survive.
  Run(two, "globalThis.got = 0; ZaVozodu.getCookie(function() { globalThis.got++; });");

  // Only the main frame's handler takes the new vendor directly. Frame one sees it because its
  // handler is created again after the change, so the order of these two steps matters.
  Deliver("msg_face_vendor", List("[\"vendorB\"]"));
  host_->LoadDocument(one, "https://one.test/next");

  EXPECT_EQ("\"vendorB\"", Run(main_, "return ZaVozodu.getFaceVendor();"));
  EXPECT_EQ("\"vendorB\"", Run(one, "return ZaVozodu.getFaceVendor();"));
  // Frame two keeps the value its handler was created with, which shows that neither the message
  // nor its sibling's navigation touched it.
  EXPECT_EQ("\"vendorA\"", Run(two, "return ZaVozodu.getFaceVendor();"));
  CefRefPtr<CefFrame> three = host_->CreateChildFrame(main_, "three", "https://three.test/");
  host_->LoadDocument(three);
  EXPECT_EQ("\"vendorB\"", Run(three, "return ZaVozodu.getFaceVendor();"));

  // The reply names no frame, yet it must still find the function that frame two registered before
  // its sibling navigated.
  Deliver("msg_get_cookie", List("[0]"));
  EXPECT_EQ("1", Run(two, "return globalThis.got;"));
}

TEST_F(RendererTest, StartUpStringsReachTheHandlersAndShortListsReadEmpty) {
  // Gives two of the start-up strings. The version and the channel are filled from them in that
  // order, and the values with no string left read as empty text, not as undefined.
  StartWith({"9.9.9", "only-channel"});
  EXPECT_EQ("[\"9.9.9\",\"only-channel\",\"\",\"\"]",
            Run("return [ZaVozodu.getVersion(), ZaVozodu.getChannelID(),"
                " ZaVozodu.getConfig(), ZaVozodu.getFaceVendor()];"));
}

TEST_F(RendererTest, EachBrowserAnnouncesTheProcessAndTheMachineKeyIsSetOnce) {
  // Crash keys outlive a single test in the process, so the key is emptied first. The value read
  // after Start can then only come from this start.
  CefSetCrashKeyValue("machineId", "");
  Start();
  EXPECT_EQ("mid-test", CefGetCrashKeyValues()["machineId"]);
  host_->CreateBrowser("https://second.test/");
  auto sent = host_->SentNamed("msg_render_process_created");
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(PID_BROWSER, sent[0].target);
  // Both browsers live in this one process, so both messages carry the same process id and differ
  // only in the browser they belong to.
  EXPECT_EQ(static_cast<int>(getpid()), sent[0].message->GetArgumentList()->GetInt(0));
  EXPECT_EQ(static_cast<int>(getpid()), sent[1].message->GetArgumentList()->GetInt(0));
  EXPECT_NE(sent[0].browser_id, sent[1].browser_id);
  // Adds one for each exact match of the line. The second browser must not repeat the
  // initialisation, so the sum stays at 1.
  int machine_lines = 0;
  for (const std::string& line : log_.lines())
    machine_lines += line == "brdg OnWebKitInitialized";
  EXPECT_EQ(1, machine_lines);
}

TEST_F(RendererTest, ReleasesForUnknownFramesAndFramesSharingALowKeyAreHarmless) {
  Start();
  // A pending reply of the main frame shows that its entries survive.
  Run("globalThis.got = 0; ZaVozodu.getCookie(function() { globalThis.got++; });");
  // Two frames whose ids agree in the low 32 bits share one handler entry.
  CefRefPtr<CefFrame> a = host_->CreateChildFrame(main_, "a", "https://a.test/", 0x100000007);
  // Cut to 32 bits, 0x100000007 and 0x200000007 both give 7, so loading b uses the same key as a.
  CefRefPtr<CefFrame> b = host_->CreateChildFrame(main_, "b", "https://b.test/", 0x200000007);
  CefRefPtr<CefFrame> never = host_->CreateChildFrame(main_, "never", "https://n.test/");
  host_->LoadDocument(a);
  host_->LoadDocument(b);
  host_->ReleaseContext(a);
  host_->ReleaseContext(b);  // its entry went with a's release
  // This frame was created but never loaded, so its release looks for an entry that was never
  // made.
  host_->ReleaseContext(never);
  EXPECT_EQ("\"1.2.3\"", Run("return ZaVozodu.getVersion();"));
  Deliver("msg_get_cookie", List("[0]"));
  EXPECT_EQ("1", Run("return globalThis.got;"));
}

}  // namespace
}  // namespace renderer_test
