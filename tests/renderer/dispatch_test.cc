#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/common/v8handler/external_opener.h"
#include "src/common/util/util.h"
#include "tests/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

// One row of the table. The result is compared as text, so a string answer needs its JSON quotes,
// as in "\"1.2.3\"", while undefined is written bare.
struct Call {
  const char* code;    // run in the main frame; f is a page function
  std::string result;  // JSON of the page's value, or "undefined"
  const char* sends;   // the one message it sends, or "" for none
};

// Adds the quotes only and escapes nothing, so it fits text without quotes, backslashes or control
// characters.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

TEST_F(RendererTest, EveryDispatchedNameReachesItsOwnMemberAndAnswersByConvention) {
  Start();
  client::SetExternalOpener("true");
  const std::string os = Quoted(util::getOsVersion());
  const std::string width = std::to_string(util::getScreenWidth());
  const std::string height = std::to_string(util::getScreenHeight());
  const Call calls[] = {
      {"Vintrel.load('1v1')", "false", "msg_log_to_server"},
      {"Vintrel.initCore(1, 1, 't')", "undefined", "msg_log_to_server"},
      {"Vintrel.destroyCore(1)", "undefined", "msg_log_to_server"},
      {"Vintrel.startRoom(1, 'r')", "undefined", "msg_log_to_server"},
      {"Vintrel.stopRoom(1)", "undefined", "msg_log_to_server"},
      {"Vintrel.sendSignalMessage(1, 's')", "undefined", "msg_log_to_server"},
      {"Vintrel.sendAudioData(1, new ArrayBuffer(4), 4)", "undefined", ""},
      {"Vintrel.sendVideoData(1)", "undefined", ""},
      {"Vintrel.setCameraCtrl(1, 'on')", "undefined", "msg_log_to_server"},
      {"Vintrel.setMicphoneCtrl(1, 'on')", "undefined", "msg_log_to_server"},
      {"Vintrel.setSpeakerCtrl(1, 'on')", "undefined", "msg_log_to_server"},
      {"Vintrel.setLogLevel(1, 2)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerSignalCommonCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerAudioDataCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerVideoDataCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerDeviceCommonCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerCoreCommonCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerNetworkCommonCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.registerLogCommonCallBack(1, f)", "undefined", "msg_log_to_server"},
      {"Vintrel.isSupportFaceDetect()", "true", "msg_log_to_server"},
      {"ZaVozodu.setCookie('k', 'v')", "undefined", "msg_set_cookie"},
      {"ZaVozodu.getCookie(f)", "undefined", "msg_get_cookie"},
      {"ZaVozodu.clearCookie()", "undefined", "msg_clear_cookie"},
      {"ZaVozodu.getVersion()", "\"1.2.3\"", ""},
      {"ZaVozodu.getMachineID()", "\"mid-test\"", ""},
      {"ZaVozodu.getChannelID()", "\"ch9\"", ""},
      {"ZaVozodu.getOSVersion()", os, ""},
      {"ZaVozodu.getConfig()", "\"cfg-text\"", ""},
      {"ZaVozodu.startUpdate('u', f, f)", "undefined", "msg_update_download"},
      {"ZaVozodu.cancelUpdate()", "undefined", "msg_update_exit"},
      {"ZaVozodu.reload()", "undefined", ""},
      {"ZaVozodu.setOpenClassCallback(f)", "undefined", ""},
      {"ZaVozodu.openClass(1)", "undefined", "msg_log_to_server"},
      {"ZaVozodu.setLogoutCallback(f)", "undefined", ""},
      {"ZaVozodu.logout()", "undefined", ""},
      {"ZaVozodu.getHomeworkState('hw1')", "\"\"", ""},
      {"ZaVozodu.downloadHomework('hw1', 'https://h.test/a/b.zip', f, f)", "undefined", ""},
      {"ZaVozodu.setNetErrorCallback(f)", "undefined", ""},
      {"ZaVozodu.setWinSize(800, 600)", "undefined", "msg_set_win_size"},
      {"ZaVozodu.isWindows()", "false", ""},
      {"ZaVozodu.getScreenWidth()", width, ""},
      {"ZaVozodu.getScreenHeight()", height, ""},
      {"ZaVozodu.setJsCallback(f)", "undefined", ""},
      {"ZaVozodu.exitClassRoom()", "undefined", ""},
      {"ZaVozodu.switchToDb('db')", "undefined", ""},
      {"ZaVozodu.switchToNA('na')", "undefined", ""},
      {"ZaVozodu.log('line')", "undefined", "msg_log_to_file"},
      {"ZaVozodu.openExternal('https://x.test/')", "undefined", ""},
      {"ZaVozodu.onPageChange('p')", "undefined", "msg_on_page_change"},
      {"ZaVozodu.cmd('crash_flash')", "undefined", "msg_crash_flash"},
      {"ZaVozodu.switchLine('a', 'b')", "undefined", "msg_log_to_server"},
      {"ZaVozodu.setWindowTitle('t')", "undefined", "msg_set_window_title"},
      {"ZaVozodu.setMax()", "undefined", "msg_set_maximize"},
      {"ZaVozodu.setMin()", "undefined", "msg_set_minimize"},
      {"ZaVozodu.setRestore()", "undefined", "msg_set_restore"},
      {"ZaVozodu.setCurrentDevice('cam', 'id')", "undefined", "msg_set_current_device"},
      {"ZaVozodu.isSupportFeature('online_sticker')", "true", ""},
      {"ZaVozodu.getFaceVendor()", "\"vendorA\"", ""},
      {"ZaVozodu.openSnapshot()", "undefined", "msg_open_snapshot"},
      {"ZaVozodu.download('https://127.0.0.1:1/a.bin', 'dir', 0, f, f)", "undefined", ""},
      {"ZaVozodu.isDownloaded('dir/a.bin', f, 0)", "undefined", ""},
      {"ZaVozodu.removeDownloadFile('dir/a.bin', f, f)", "undefined", ""},
      {"ZaVozodu.readDownloadData('dir/a.bin', f, f)", "undefined", ""},
      {"ZaVozodu.downloadFile({url: 'https://d.test/b'}, f, f)", "1", "msg_download_file"},
      {"ZaVozodu.detectFileExist(['a'], [])", "undefined", ""},
      {"ZaVozodu.stopDownload(1)", "undefined", "msg_download_cancel"},
      {"ZaVozodu.downloadSticker({url: 'https://d.test/s'}, f, f)", "2", "msg_download_file"},
      {"ZaVozodu.detectStickerExist(['s'], [])", "undefined", ""},
      {"ZaVozodu.setEventCallback('invokeAdvice', f)", "undefined", ""},
  };
  // The 70th dispatched name, "setFaceVendor", is reached from the browser.
  EXPECT_EQ(69u, sizeof(calls) / sizeof(calls[0]));
  for (const Call& call : calls) {
    SCOPED_TRACE(call.code);
    host_->ClearSent();
    EXPECT_EQ(call.result, Run(std::string("var f = function() {}; return ") + call.code + ";"));
    host_->RunPendingTasks();
    std::set<std::string> names;
    for (const auto& sent : host_->Sent())
      names.insert(sent.message->GetName().ToString());
    const std::set<std::string> expected =
        *call.sends ? std::set<std::string>{call.sends} : std::set<std::string>{};
    EXPECT_EQ(expected, names);
  }
  EXPECT_EQ(1, host_->reload_count());
  EXPECT_FALSE(log_.Contains("brdg Function does not exist. setFaceVendor"));
  for (const std::string& line : log_.lines())
    EXPECT_EQ(std::string::npos, line.find("does not exist")) << line;
}

// Missing arguments must end in a default answer or a log line, never in an exception in the page.
TEST_F(RendererTest, EveryMemberCalledWithNoArgumentsAnswersWithoutThrowing) {
  Start();
  client::SetExternalOpener("true");
  // Walks the bound names themselves, so a new binding is covered without a change here. Undefined
  // is stored as the word 'undefined', because JSON would leave out a property whose value is
  // undefined. An exception is stored as text starting with 'throw', which the search below finds.
  const std::string results =
      Run("var out = {};"
          "[ZaVozodu, Vintrel].forEach(function(o) { Object.keys(o).forEach(function(k) {"
          "  try { var r = o[k](); out[k] = r === undefined ? 'undefined' : typeof r; }"
          "  catch (e) { out[k] = 'throw ' + e; } }); });"
          "return out;");
  EXPECT_EQ(std::string::npos, results.find("throw")) << results;
  EXPECT_NE(std::string::npos, results.find("\"log\":\"undefined\"")) << results;
  EXPECT_NE(std::string::npos, results.find("\"getVersion\":\"string\"")) << results;
  host_->RunPendingTasks();
  // The browser's path to "setFaceVendor", also without an argument.
  Deliver("msg_face_vendor");
  // The message without an argument replaces the vendor given at start by empty text; it does not
  // leave the old value in place.
  EXPECT_EQ("\"\"", Run("return ZaVozodu.getFaceVendor();"));
  EXPECT_EQ(1, host_->reload_count());
  // A sample of the lines that the calls above must have left. Where a line ends in a number, that
  // is the count of arguments received, here 0.
  EXPECT_TRUE(log_.Contains("brdg setCookie args size < 2"));
  EXPECT_TRUE(log_.Contains("brdg onCallIsSupportFeature args_count < 1 0"));
  EXPECT_TRUE(log_.Contains("brdg MyV8Handler::onSetEventCallback size=0"));
  EXPECT_TRUE(log_.Contains("brdg createCore args_count < 3  0"));
  EXPECT_TRUE(log_.Contains("brdg registerLogCommonCallBack args_count < 2 0"));
  EXPECT_TRUE(log_.Contains("brdg onCallDetectStickerExist args_count < 2 0"));
}

TEST_F(RendererTest, MediaArgumentChecksLogTheirLines) {
  Start();
  // The first row fails on the number of arguments: two are needed and 1 came. The other two pass
  // the count and fail on the type of the second argument.
  const struct {
    const char* code;
    const char* line;
  } cases[] = {
      {"Vintrel.startRoom(1)", "brdg startRoom args_count < 2 1"},
      {"Vintrel.sendAudioData(1, 'x', 3)", "brdg sendAudioData arguments[1] is not arrayBuffer"},
      {"Vintrel.registerVideoDataCallBack(1, 's')",
       "brdg registerVideoDataCallBack !arguments[1]->IsFunction()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ("undefined", Run(std::string("return ") + c.code + ";"));
    EXPECT_TRUE(log_.Contains(c.line));
  }
  // This call with one argument is refused silently, so the number of log lines is compared
  // instead of a text.
  const size_t before = log_.lines().size();
  EXPECT_EQ("undefined", Run("return Vintrel.registerDeviceCommonCallBack(1);"));
  EXPECT_EQ(before, log_.lines().size());
}

}  // namespace
}  // namespace renderer_test
