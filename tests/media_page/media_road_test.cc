/*
 * Takes a core through its whole life as a page would: load, init, filing callbacks, a room with
 * pictures and sound, device switches, stop and destroy. Calls go from script through the bridge
 * to the library, whose answers come back as tasks that call the filed functions, so the test
 * alternates between making a call and waiting for a value in `got`. The second test covers the
 * order of filing a log function and creating its core.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vintrel/synthetic_media.h"
#include "src/common/v8handler/v8handler_state.h"
#include "src/common/media/vintrel_callback.h"
#include "tests/media_page/media_page_fixture.h"

namespace media_page_test {
namespace {

using media_test::Report;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Draws the picture with the library's own generator, so a received frame can be compared byte for
// byte by its sequence number.
std::vector<unsigned char> ExpectedFrame(int sequence) {
  std::vector<unsigned char> frame(vintrel::kFrameBytes);
  vintrel::FillVideoFrame(static_cast<uint32_t>(sequence), frame.data());
  return frame;
}

// Gives plain decimal text that can be pasted into a script, keeping all the leading digits of a
// time in milliseconds.
std::string Milliseconds(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.3f", value);
  return text;
}

TEST_F(MediaPageTest, PageDrivesACoreFromLoadToDestroy) {
  StartPage();
  // A millisecond time 1.5 s after the recorded start names core 1500.
  Run("globalThis.core = " + Milliseconds(time_stamp + 1500) + ";");
  EXPECT_EQ("true", Run("return Vintrel.load('1v1');"));
  EXPECT_EQ("undefined", Run(R"(return Vintrel.initCore(core, 1, '{}');)"));
  // Exactly one line, so the load before it has logged nothing.
  EXPECT_THAT(NewLogLines(), ElementsAre("brdg initCore 1500 1 {}"));
  EXPECT_EQ("undefined", Run("return fileAll(core);"));
  EXPECT_EQ("undefined", Run(R"(return Vintrel.startRoom(core, 'room "a"');)"));
  // The seven functions are filed under the number 1500 that the bridge made from the time, not
  // under the time itself.
  EXPECT_EQ(1u, g_mapCoreId2Callback.count(1500));
  EXPECT_THAT(Reports(), ElementsAre(Report{"call_initCore", "1500 1 {}"},
                                     Report{"call_startRoom", R"(1500 room \"a\")"}));

  // Must hold before the entries are read by index below.
  ASSERT_TRUE(RunUntilTrue("got.video.length >= 3 && got.audio.length >= 2"));
  // The library reuses its buffers at once: intact bytes are the bridge's
  // own copies.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::to_string(i), Run("return got.video[" + std::to_string(i) + "].seq;"));
    EXPECT_TRUE(Bytes("got.frames[" + std::to_string(i) + "]") == ExpectedFrame(i));
  }
  // The length fits the size: 640 x 360 x 1.5 = 345600 bytes.
  EXPECT_EQ(R"({"bytes":345600,"length":345600,"width":640,"height":360,"seq":0,"main":true})",
            Run("return got.video[0];"));
  // Covers each frame that has arrived so far, not just the three whose bytes are compared.
  EXPECT_EQ("true", Run("return got.video.every(function(v) { return v.main; });"));
  EXPECT_EQ(R"({"bytes":640,"length":640,"rate":16000})", Run("return got.audio[0];"));
  // The room's text reached the library unchanged (the core's functions
  // came after its init event).
  EXPECT_EQ(R"([["ROOM_START_SUCCESS","room \"a\""]])",
            Run("return got.core.map(function(e) { var t = JSON.parse(e.text);"
                " return [t.type, t.room || null]; });"));

  // Drops the events that came in during the wait, so the empty list below speaks for the signal
  // call alone.
  Reports();
  Run(R"(got.signal = []; Vintrel.sendSignalMessage(core, 'ping "x" \\');)");
  EXPECT_THAT(Reports(), IsEmpty());
  ASSERT_TRUE(RunUntilTrue("got.signal.length == 1"));
  EXPECT_EQ(R"({"code":0,"text":"ping \"x\" \\"})", Run("return got.signal[0];"));

  Reports();
  Run(R"(got.device = [];
         Vintrel.setCameraCtrl(core, '{"enable":false}');
         Vintrel.setMicphoneCtrl(core, '{"enable":false}');
         Vintrel.setSpeakerCtrl(core, '{"enable":true}');)");
  // Three switches but two events, as the speaker call sends none. The device answers below still
  // show that all three reached the library.
  EXPECT_THAT(Reports(), ElementsAre(Report{"call_setCameraCtrl", R"(1500 {\"enable\":false})"},
                                     Report{"call_setMicphoneCtrl", R"(1500 {\"enable\":false})"}));
  ASSERT_TRUE(RunUntilTrue("got.device.length == 3"));
  EXPECT_EQ(R"([[1,"camera",false],[2,"microphone",false],[3,"speaker",true]])",
            Run("return got.device.map(function(e) { var t = JSON.parse(e.text);"
                " return [e.code, t.device, t.enable]; });"));

  Reports();
  Run("Vintrel.stopRoom(core);");
  EXPECT_THAT(Reports(), ElementsAre(Report{"call_stopRoom", "1500"}));
  // Looks at the last entry because `got.core` is not emptied and still holds the start event.
  ASSERT_TRUE(
      RunUntilTrue("JSON.parse(got.core[got.core.length - 1].text).type == "
                   "'ROOM_STOP_SUCCESS'"));

  Reports();
  NewLogLines();
  // Capturing begins before the call, since the text is printed when the library's answer is
  // handled, at some point during the wait.
  testing::internal::CaptureStdout();
  Run("Vintrel.destroyCore(core);");
  // The record waits for the library's word.
  EXPECT_EQ(1u, g_mapCoreId2Callback.count(1500));
  EXPECT_THAT(Reports(), ElementsAre(Report{"call_destroyCore", "1500"}));
  EXPECT_THAT(NewLogLines(), Contains("brdg destroyCore 1500"));
  // The result is kept and asserted later: a failed assertion here would leave the test with
  // standard output still captured.
  const bool destroyed =
      RunUntilTrue("JSON.parse(got.core[got.core.length - 1].text).type == 'CORE_DESTROY_SUCCESS'");
  EXPECT_EQ("CORE_DESTROY_SUCCESS", testing::internal::GetCapturedStdout());
  ASSERT_TRUE(destroyed);
  // The record is gone only after the page has received the final event, for which its core
  // function was still needed.
  EXPECT_EQ(0u, g_mapCoreId2Callback.count(1500));
  EXPECT_THAT(Reports(), Contains(Report{"core_common_cb_msg", "CORE_DESTROY_SUCCESS"}));
}

TEST_F(MediaPageTest, LogRegistrationPicksTheScMsgCoreAndEarlierFunctionsStayFiled) {
  StartPage();
  Run("Vintrel.registerLogCommonCallBack(7, function(code, text) {"
      "  got.log.push({code: code, text: text}); });");
  // Registering a log function picks the core on its own, before any `initCore`.
  EXPECT_EQ(7, g_coreid);
  // Filed before initCore: no frame to call it in yet.
  Deliver("sc_msg", renderer_test::List(R"(["early"])"));
  host_->RunPendingTasks();
  // The early message is dropped, not stored: the list checked at the end holds "hello" alone.
  EXPECT_EQ("0", Run("return got.log.length;"));

  // The function filed earlier is used from here on without being registered again.
  Run("Vintrel.initCore(7, 1, '{}');");
  Deliver("sc_msg", renderer_test::List(R"(["hello"])"));
  ASSERT_TRUE(RunUntilTrue("got.log.some(function(e) { return e.text == 'hello'; })"));
  // Leaves out log entries whose text starts with a brace, which may arrive from the core at any
  // time.
  EXPECT_EQ(R"([{"code":0,"text":"hello"}])",
            Run("return got.log.filter(function(e) { return e.text.indexOf('{') != 0; });"));

  // The latest registration wins, also with a lower number than the one before.
  Run("Vintrel.registerLogCommonCallBack(2, function() {});");
  EXPECT_EQ(2, g_coreid);
}

}  // namespace
}  // namespace media_page_test
