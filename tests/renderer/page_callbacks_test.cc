/*
 * Registers page functions through the bindings, then triggers them from page calls or browser
 * messages and checks which ones ran, in which frame and with which arguments. The other tests
 * check the messages that page requests send, the student id crash key and the feature query.
 * Whether registered functions run depends on g_mainContext, which certain setters take over for
 * their frame, so the order of registrations and navigations decides the outcome.
 */
#include <string>

#include <gtest/gtest.h>

#include "include/cef_crash_util.h"
#include "include/cef_parser.h"
#include "tests/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

// Gives a frame its own list of calls and a maker of named functions. rec('open') called with 1
// and 'x' appends ["open",1,"x"], so one list shows the order, the name and the arguments. It has
// to be run in each frame that records, since globals are not shared between frames.
const char kRecorder[] =
    "globalThis.calls = [];"
    "globalThis.rec = function(name) { return function() {"
    "  calls.push([name].concat(Array.prototype.slice.call(arguments))); }; };";

TEST_F(RendererTest, PageCallbacksRunOnlyInsideTheContextOfTheFrameThatLastSetIt) {
  Start();
  CefRefPtr<CefFrame> a = host_->CreateChildFrame(main_, "a", "https://a.test/");
  CefRefPtr<CefFrame> b = host_->CreateChildFrame(main_, "b", "https://b.test/");
  host_->LoadDocument(a);
  host_->LoadDocument(b);
  for (CefRefPtr<CefFrame> frame : {main_, a, b})
    Run(frame, kRecorder);

  // Registered alone, no holder can run yet.
  Run("ZaVozodu.setJsCallback(rec('js')); ZaVozodu.exitClassRoom();");
  // setJsCallback stores the function but does not take g_mainContext, so exitClassRoom finds no
  // context to run it in.
  EXPECT_EQ("[]", Run("return calls;"));

  // This setter does take the context, which also makes the main frame's earlier registration
  // usable. Each function still records in the frame that registered it: open in a, js in the main
  // frame.
  Run(a, "ZaVozodu.setOpenClassCallback(rec('open'));");
  Run("ZaVozodu.openClass(1, 'x', true); ZaVozodu.exitClassRoom();");
  EXPECT_EQ("[[\"open\",1,\"x\",true]]", Run(a, "return calls;"));
  EXPECT_EQ("[[\"js\",\"exitClassRoom\"]]", Run("return calls;"));
  ASSERT_EQ(1u, host_->SentNamed("msg_log_to_server").size());
  EXPECT_EQ("call_openClass", LastSentArguments("msg_log_to_server")->GetString(0).ToString());

  // Frame b takes g_mainContext and goes away: nothing runs any more.
  Run(b, "ZaVozodu.setEventCallback('invokeAdvice', rec('advice'));");
  // The navigation ends the context that b had just taken. The functions of a and of the main
  // frame are still registered, but neither a page call nor a browser message runs them now.
  host_->LoadDocument(b, "https://b.test/next");
  Run("ZaVozodu.openClass(2);");
  Deliver("msg_openClass", List("[\"late\", 3]"));
  EXPECT_EQ("[[\"open\",1,\"x\",true]]", Run(a, "return calls;"));

  // Until a frame sets it again.
  Run(a, "ZaVozodu.setOpenClassCallback(rec('open2'));");
  // The new registration takes the context again and replaces the old function, so open2 runs and
  // open does not.
  Deliver("msg_openClass", List("[\"cls\", 4]"));
  EXPECT_EQ("[[\"open\",1,\"x\",true],[\"open2\",\"cls\",4]]", Run(a, "return calls;"));
}

TEST_F(RendererTest, BrowserNoticesReachTheRegisteredFunctions) {
  Start();
  Run(kRecorder);
  // The second function for invokeAdvice replaces the first, which is why 'first' never shows up
  // below. The call for 'other' has no function and is refused with a log line giving its argument
  // count, 1.
  Run("ZaVozodu.setEventCallback('invokeAdvice', rec('first'));"
      "ZaVozodu.setEventCallback('invokeAdvice', rec('advice'));"
      "ZaVozodu.setEventCallback('other');"
      "ZaVozodu.setNetErrorCallback(rec('net'));"
      "ZaVozodu.setJsCallback(rec('js'));"
      "ZaVozodu.setLogoutCallback(rec('logout'));"
      "ZaVozodu.setOpenClassCallback(rec('open'));");
  EXPECT_TRUE(log_.Contains("brdg MyV8Handler::onSetEventCallback size=1"));
  EXPECT_FALSE(Deliver("msg_showErrPage", List("[\"offline\"]")));
  EXPECT_FALSE(Deliver("msg_popUpUrl", List("[\"https://pop.test/\"]")));
  EXPECT_FALSE(Deliver("msg_openClass", List("[\"room\", 9]")));
  EXPECT_FALSE(Deliver("msg_menu_advice"));
  // switchLine with one argument does nothing. With three it passes them all to the open class
  // function and sends one event, so the counts below stay at one.
  Run("ZaVozodu.switchToDb({a: 1}); ZaVozodu.switchToNA('na'); ZaVozodu.logout();"
      "ZaVozodu.switchLine('only'); ZaVozodu.switchLine('l1', 'l2', 3);");
  EXPECT_EQ(
      "[[\"net\",\"offline\"],[\"js\",\"openPopupUrl\",\"https://pop.test/\"],"
      "[\"open\",\"room\",9],[\"advice\"],[\"js\",\"switchToDb\",{\"a\":1}],"
      "[\"js\",\"switchToNA\",\"na\"],[\"logout\"],[\"open\",\"l1\",\"l2\",3]]",
      Run("return calls;"));
  auto events = host_->SentNamed("msg_log_to_server");
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ("na_switchLine", events[0].message->GetArgumentList()->GetString(0).ToString());
  EXPECT_EQ("", events[0].message->GetArgumentList()->GetString(1).ToString());
}

TEST_F(RendererTest, WindowPageAndLogRequestsSendTheirMessages) {
  Start();
  // Rows with missing or wrong arguments show the defaults: a size of 0 by 0, an empty title, and
  // empty text for the number 42 where a string is expected.
  const struct {
    const char* code;
    const char* name;
    const char* arguments;  // JSON of the message's arguments
  } cases[] = {
      {"ZaVozodu.setWinSize(1280, 720)", "msg_set_win_size", "[1280,720]"},
      {"ZaVozodu.setWinSize()", "msg_set_win_size", "[0,0]"},
      {"ZaVozodu.setWindowTitle('T \\u00e9')", "msg_set_window_title", "[\"T \xc3\xa9\"]"},
      {"ZaVozodu.setWindowTitle()", "msg_set_window_title", "[\"\"]"},
      {"ZaVozodu.setCurrentDevice('mic', 42)", "msg_set_current_device", "[\"mic\",\"\"]"},
      {"ZaVozodu.log('a line')", "msg_log_to_file", "[\"a line\"]"},
      {"ZaVozodu.onPageChange('lesson')", "msg_on_page_change", "[\"lesson\"]"},
      {"ZaVozodu.cmd('crash_flash')", "msg_crash_flash", "[]"},
      {"ZaVozodu.cmd('setStudentId', 's-1')", "msg_setStudentId", "[\"s-1\"]"},
      {"ZaVozodu.setMax(); ZaVozodu.setMin(); ZaVozodu.setRestore()", "msg_set_restore", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    host_->ClearSent();
    Run(std::string(c.code) + ";");
    CefRefPtr<CefListValue> arguments = LastSentArguments(c.name);
    ASSERT_TRUE(arguments);
    // CefWriteJSON takes a CefValue, so the list is wrapped in one first.
    CefRefPtr<CefValue> value = CefValue::Create();
    value->SetList(arguments);
    EXPECT_EQ(c.arguments, CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString());
  }
  // JSON writes undefined inside an array as null. An unknown command and calls without their
  // argument are dropped without a message.
  host_->ClearSent();
  EXPECT_EQ("[null,null,null,null]", Run("return [ZaVozodu.log(), ZaVozodu.onPageChange(),"
                                         " ZaVozodu.cmd('other', 'x'), ZaVozodu.cmd()];"));
  EXPECT_TRUE(host_->Sent().empty());
}

TEST_F(RendererTest, StudentIdCrashKeyIsSetBeforeItsMessageLeaves) {
  Start();
  Run("ZaVozodu.cmd('setStudentId', 'stu-7');");
  ASSERT_EQ(1u, host_->SentNamed("msg_setStudentId").size());
  // Holds the crash key as it stood when the message was sent. If the key were set after sending,
  // the check below would still pass but this one would fail.
  EXPECT_EQ("stu-7", host_->student_id_at_send.back());
  EXPECT_EQ("stu-7", CefGetCrashKeyValues()["studentId"]);
}

// Names match exactly, so a capital letter or a space at either end gives false, and so does an
// argument that is not a string.
TEST_F(RendererTest, OnlyTheTwoStickerFeaturesAreSupported) {
  Start();
  const struct {
    const char* argument;
    const char* answer;
  } cases[] = {
      {"'online_sticker'", "true"},
      {"'halloween_sticker'", "true"},
      {"'Online_sticker'", "false"},
      {"' online_sticker'", "false"},
      {"'halloween_sticker '", "false"},
      {"'other'", "false"},
      {"1", "false"},
      {"null", "false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(c.answer, Run(std::string("return ZaVozodu.isSupportFeature(") + c.argument + ");"));
  }
}

}  // namespace
}  // namespace renderer_test
