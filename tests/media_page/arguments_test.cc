/*
 * Calls `Vintrel` from page script and checks what comes back: the value the script gets, the log
 * lines written and the events sent. The argument test points the proxy at a folder without the
 * library, so a call that wrongly got past its checks would show up as a load failure. The other
 * tests use tables of calls and expected events. Where loading is tested, the rows form a
 * sequence, since each starts from the library state the row before left behind.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/common/media/vintrel_callback.h"
#include "src/common/vintrel_proxy.h"
#include "tests/media_page/media_page_fixture.h"

namespace media_page_test {
namespace {

using media_test::Report;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// One rejected call. The call text is pasted behind "return Vintrel.", so it must be a single
// script expression without a semicolon.
struct ArgumentCase {
  std::string call;  // on Vintrel
  std::string line;  // the one log line, or empty for none
};

// Builds thirteen cases by hand and twelve in a loop. The last number of a count line is how many
// arguments were passed: `startRoom(1)` needs two and ends in 1. Lines are compared whole, so the
// `createCore` wording and the double space in the first one are part of the expectation.
std::vector<ArgumentCase> ArgumentCases() {
  std::vector<ArgumentCase> cases = {
      {"initCore(1, 1)", "brdg createCore args_count < 3  2"},
      {"destroyCore()", "brdg destroyCore args_count < 1 0"},
      {"startRoom(1)", "brdg startRoom args_count < 2 1"},
      {"stopRoom()", "brdg stopRoom args_count < 1 0"},
      {"sendSignalMessage(1)", "brdg sendSignalMessage args_count < 2 1"},
      {"sendAudioData(1, new ArrayBuffer(2))", "brdg sendAudioData args_count < 3 2"},
      {"sendAudioData(1, 'x', 3)", "brdg sendAudioData arguments[1] is not arrayBuffer"},
      {"setCameraCtrl(1)", "brdg setCameraCtrl args_count < 2 1"},
      {"setMicphoneCtrl(1)", "brdg setMicphoneCtrl args_count < 2 1"},
      {"setSpeakerCtrl(1)", "brdg setSpeakerCtrl args_count < 2 1"},
      {"setLogLevel(1)", "brdg setLogLevel args_count < 2 1"},
      {"registerDeviceCommonCallBack(1)", ""},
      {"registerDeviceCommonCallBack(1, {})", ""},
  };
  // Device is not in this list because its two rejected registrations above write no log line at
  // all.
  for (const char* kind :
       {"SignalCommon", "AudioData", "VideoData", "CoreCommon", "NetworkCommon", "LogCommon"}) {
    const std::string function = std::string("register") + kind + "CallBack";
    // For Signal this expects "brdg registerSignalCommonCallBack args_count < 2 0", and with a
    // string in place of the function the `IsFunction` line instead. The count is therefore
    // checked before the type.
    cases.push_back({function + "()", "brdg " + function + " args_count < 2 0"});
    cases.push_back({function + "(1, 'f')", "brdg " + function + " !arguments[1]->IsFunction()"});
  }
  return cases;
}

TEST_F(MediaPageTest, ArgumentErrorsAreLoggedAndReachNothing) {
  // Any call of the proxy would report this missing library.
  VintrelProxy::setExeFolderForTesting(temp_.Path("nowhere"));
  StartPage();
  for (const ArgumentCase& c : ArgumentCases()) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ("undefined", Run("return Vintrel." + c.call + ";"));
    // Runs whatever the call may have posted, so a late message counts against the call that
    // caused it.
    host_->RunPendingTasks();
    // No line must become an empty list; a list holding one empty string would demand one blank
    // log line.
    const std::vector<std::string> expected =
        c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line};
    // `NewLogLines` moves its mark on each call, so a case sees just its own lines. `Sent` is not
    // cleared in the loop, so a message from an earlier case would fail here too.
    EXPECT_THAT(NewLogLines(), ElementsAreArray(expected));
    EXPECT_THAT(host_->Sent(), IsEmpty());
  }
  // A rejected registration must leave no record behind, and a rejected log registration must not
  // change the chosen core.
  EXPECT_TRUE(g_mapCoreId2Callback.empty());
  EXPECT_EQ(0, g_coreid);

  // The same function with enough arguments does reach the proxy.
  Run("Vintrel.stopRoom(1);");
  // The load failure comes before the call's own event: the event is sent even though the library
  // could not be loaded.
  const std::vector<Report> reports = Reports();
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ("bridge_vintreldll_load_fail", reports[0].name);
  EXPECT_EQ((Report{"call_stopRoom", "1"}), reports[1]);
}

TEST_F(MediaPageTest, CallsReportTheirEventsWithTheCoreAndTheEscapedText) {
  StartPage();
  // Loaded up front so that no case below has to load the library and report about it.
  ASSERT_EQ("true", Run("return Vintrel.load('1v1');"));
  const struct {
    const char* call;
    // Expected in this order; an empty list means that the call must send no event.
    std::vector<Report> reports;
  } cases[] = {
      {"initCore(5, 1, 'T')", {{"call_initCore", "5 1 T"}}},
      // Kinds without a type test read as 0 and "".
      {"initCore('x', 'y', 5)", {{"call_initCore", "0 0 "}}},
      {R"(startRoom(5, 'a "b" \\ c'))", {{"call_startRoom", R"(5 a \"b\" \\ c)"}}},
      {R"(setCameraCtrl(5, '{"enable":true}'))",
       {{"call_setCameraCtrl", R"(5 {\"enable\":true})"}}},
      {R"(setMicphoneCtrl(-3, 'line\n'))", {{"call_setMicphoneCtrl", R"(-3 line\n)"}}},
      {"setSpeakerCtrl(5, 's')", {}},
      {"sendSignalMessage(5, 's')", {}},
      {"setLogLevel(5, 1)", {}},
      {"stopRoom(2.5)", {{"call_stopRoom", "0"}}},
      {"destroyCore(5)", {{"call_destroyCore", "5"}}},
      {"sendAudioData(5, new ArrayBuffer(2), 2)", {}},
      {"sendVideoData(5, new ArrayBuffer(2), 2)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Runs what the previous call left queued and then drops its events, so that the comparison
    // below sees those of this call alone.
    host_->RunPendingTasks();
    Reports();
    EXPECT_EQ("undefined", Run(std::string("return Vintrel.") + c.call + ";"));
    EXPECT_THAT(Reports(), ElementsAreArray(c.reports));
  }
}

// The rows must stay in order. Face detection is true with "1v1" loaded and false with
// "internationalization", so the answer also tells which variant is in use: the false after the
// three refused types shows that the second variant stayed loaded. A call without arguments gives
// undefined and no event, while 7 is read as an empty type and refused.
TEST_F(MediaPageTest, LoadAndFaceDetectionAnswerPerVariant) {
  StartPage();
  // Loading "internationalization" reports this, and loading "1v1" does not.
  const Report no_face_config{"bridge_vintreldll_getfunc_fail", "setFaceConfig"};
  const struct {
    const char* call;
    const char* result;
    std::vector<Report> reports;
  } steps[] = {
      // The first call of the library loads "1v1" itself.
      {"isSupportFaceDetect()", "true", {}},
      {"load('1v1')", "true", {}},
      {"load('internationalization')", "true", {no_face_config}},
      {"isSupportFaceDetect()", "false", {}},
      {"load('1V1')", "false", {{"bridge_vintreldll_type_error", "1V1"}}},
      {"load('')", "false", {{"bridge_vintreldll_type_error", ""}}},
      {"load(7)", "false", {{"bridge_vintreldll_type_error", ""}}},
      // A refused type leaves the loaded variant in use.
      {"isSupportFaceDetect()", "false", {}},
      {"load()", "undefined", {}},
      {"load('1v1')", "true", {}},
      {"isSupportFaceDetect()", "true", {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.call);
    EXPECT_EQ(step.result, Run(std::string("return Vintrel.") + step.call + ";"));
    EXPECT_THAT(Reports(), ElementsAreArray(step.reports));
  }
}

// A failed load is not remembered: the same question asked twice tries "1v1" twice and reports a
// failure each time. Without a library the answer is true, unlike the false that a loaded
// "internationalization" gives.
TEST_F(MediaPageTest, WithoutALoadableLibraryLoadFailsAndFaceDetectionIsAssumed) {
  VintrelProxy::setExeFolderForTesting(temp_.Path("nowhere"));
  StartPage();
  const struct {
    const char* call;
    const char* result;
    const char* type;  // of the one load failure reported
  } steps[] = {
      {"load('internationalization')", "false", "internationalization"},
      {"isSupportFaceDetect()", "true", "1v1"},
      {"isSupportFaceDetect()", "true", "1v1"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.call);
    EXPECT_EQ(step.result, Run(std::string("return Vintrel.") + step.call + ";"));
    const std::vector<Report> reports = Reports();
    // Stops the test on any other count, since the first entry is read next.
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("bridge_vintreldll_load_fail", reports[0].name);
    // The error number is left open, with an optional minus sign, while the rest of the text must
    // match from start to end.
    EXPECT_THAT(reports[0].data,
                testing::MatchesRegex(std::string("type = ") + step.type + " err= -?[0-9]+"));
  }
}

}  // namespace
}  // namespace media_page_test
