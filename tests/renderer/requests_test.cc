/*
 * Checks how page calls on ZaVozodu become numbered messages to the browser process and how the
 * replies find their way back to page functions. A test makes calls with Run, reads the sent
 * messages from the host, plays replies with Deliver and then looks at globalThis.calls, where the
 * recorder functions keep their arguments. The tests count on request ids starting at 0 after
 * Start and rising by one per call, so adding or moving a page call shifts the ids in the replies
 * below it.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

// Page functions that record their calls in globalThis.calls under a name.
const char kRecorder[] =
    "globalThis.calls = {};"
    "globalThis.rec = function(name, answer) { return function() {"
    "  (calls[name] = calls[name] || []).push(Array.prototype.slice.call(arguments));"
    "  return answer; }; };";

// Ids are counted across both frames and across calls that send or file nothing. A reply is
// matched by message name and id together, and goes to the frame that made the call.
TEST_F(RendererTest, RequestIdsComeFromOneCounterAndEachReplyFindsItsFunction) {
  Start();
  CefRefPtr<CefFrame> child = host_->CreateChildFrame(main_, "child", "https://c.test/");
  host_->LoadDocument(child);
  Run(kRecorder);
  Run(child, kRecorder);
  Run("ZaVozodu.getCookie(rec('get'));");                      // id 0
  Run(child, "ZaVozodu.setCookie('k', 'v', 7, rec('set'));");  // id 1
  Run("ZaVozodu.setCookie('a', 'b');");                        // id 2, files nothing
  Run("ZaVozodu.startUpdate('u', rec('p'));");                 // id 3, sends nothing
  Run(child, "ZaVozodu.startUpdate(5, rec('p'), rec('r'));");  // id 4
  Run("ZaVozodu.clearCookie(); ZaVozodu.cancelUpdate();");     // ids 5, 6

  EXPECT_EQ(0, LastSentArguments("msg_get_cookie")->GetInt(0));
  auto set_cookies = host_->SentNamed("msg_set_cookie");
  ASSERT_EQ(2u, set_cookies.size());
  CefRefPtr<CefListValue> first = set_cookies[0].message->GetArgumentList();
  // The arguments are the id, key, value and the number 7. The call without that number sends
  // three, so a missing value is left out and not replaced by a default.
  EXPECT_EQ(4u, first->GetSize());
  EXPECT_EQ(1, first->GetInt(0));
  EXPECT_EQ("k", first->GetString(1).ToString());
  EXPECT_EQ("v", first->GetString(2).ToString());
  EXPECT_EQ(7, first->GetInt(3));
  EXPECT_EQ(3u, set_cookies[1].message->GetArgumentList()->GetSize());
  auto updates = host_->SentNamed("msg_update_download");
  ASSERT_EQ(1u, updates.size());
  EXPECT_EQ(1u, updates[0].message->GetArgumentList()->GetSize());  // a number is no URL
  EXPECT_EQ(4, updates[0].message->GetArgumentList()->GetInt(0));
  EXPECT_EQ(5, LastSentArguments("msg_clear_cookie")->GetInt(0));
  EXPECT_EQ(6, LastSentArguments("msg_update_exit")->GetInt(0));

  // Equal ids under another name find nothing; each reply its own function.
  Deliver("msg_set_cookie", List("[0]"));
  Deliver("msg_set_cookie", List("[1]"));
  // The first reply to id 1 used up its entry, so this repeat reaches nobody and "set" shows a
  // single call. Its empty argument list shows that the id is not passed on to the page.
  Deliver("msg_set_cookie", List("[1]"));
  EXPECT_EQ("{\"set\":[[]]}", Run(child, "return calls;"));
  EXPECT_EQ("{}", Run("return calls;"));

  CefRefPtr<CefListValue> reply = List("[0]");
  CefRefPtr<CefDictionaryValue> cookies = CefDictionaryValue::Create();
  cookies->SetString("uid", "42");
  cookies->SetString("token", "t=1; x");
  // An integer value among the cookies is expected to reach the page as an empty string, while the
  // string values pass unchanged.
  cookies->SetInt("number", 5);
  reply->SetDictionary(1, cookies);
  Deliver("msg_get_cookie", reply);
  EXPECT_EQ("{\"get\":[[{\"number\":\"\",\"token\":\"t=1; x\",\"uid\":\"42\"}]]}",
            Run("return calls;"));
}

// The page function is still called, with {}, both when the second argument has the wrong type and
// when it is absent.
TEST_F(RendererTest, CookieReplyWithoutADictionaryGivesAnEmptyObject) {
  Start();
  Run(kRecorder);
  Run("ZaVozodu.getCookie(rec('a')); ZaVozodu.getCookie(rec('b'));");
  Deliver("msg_get_cookie", List("[0, \"not a dictionary\"]"));
  Deliver("msg_get_cookie", List("[1]"));
  EXPECT_EQ("{\"a\":[[{}]],\"b\":[[{}]]}", Run("return calls;"));
}

TEST_F(RendererTest, ProgressEntryStaysUntilDoneAndTheResultIsCalledOnce) {
  Start();
  Run(kRecorder);
  Run("ZaVozodu.startUpdate('https://u.test/p.zip', rec('p'), rec('r'));");
  ASSERT_EQ("https://u.test/p.zip",
            LastSentArguments("msg_update_download")->GetString(1).ToString());
  // After the id comes the done flag, then the four numbers the page gets: [0, 0, 10, 100, 0, 0]
  // arrives as [10, 100, 0, 0]. A flag of 0 keeps the entry for the next report.
  Deliver("msg_update_download_progress", List("[0, 0, 10, 100, 0, 0]"));
  Deliver("msg_update_download_progress", List("[0, 0, 50, 100, 0, 0]"));
  Deliver("msg_update_download_result", List("[0, \"{\\\"success\\\":0}\"]"));
  // The result function was removed by the first result, so "again" is dropped. The progress
  // function is filed separately and still takes the report that follows.
  Deliver("msg_update_download_result", List("[0, \"again\"]"));
  Deliver("msg_update_download_progress", List("[0, 1, 100, 100, 1, 2]"));
  // The report before this one carried the done flag 1 and removed the entry, so this copy adds no
  // fourth call.
  Deliver("msg_update_download_progress", List("[0, 1, 100, 100, 1, 2]"));
  EXPECT_EQ("{\"p\":[[10,100,0,0],[50,100,0,0],[100,100,1,2]],\"r\":[[\"{\\\"success\\\":0}\"]]}",
            Run("return calls;"));
  EXPECT_TRUE(host_->SentNamed("msg_update_install").empty());
}

TEST_F(RendererTest, OnlyAnIntegerSuccessOfOneAsksForTheInstall) {
  Start();
  // The text has to be strict JSON holding an object whose success is the integer 1. A bool, a
  // string, a fraction or a trailing comma is enough to stop the install.
  const struct {
    const char* text;
    bool installs;
  } cases[] = {
      {"{\"success\":1}", true},
      {"{\"success\":1,\"path\":\"/x\"}", true},
      {"{\"success\":true}", false},
      {"{\"success\":\"1\"}", false},
      {"{\"success\":1.5}", false},
      {"{\"success\":1,}", false},
      {"{\"success\":0}", false},
      {"[1]", false},
      {"", false},
      {"success", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    host_->ClearSent();
    // No function was filed: the install step runs all the same.
    Run("ZaVozodu.clearCookie();");
    // The clear call serves to learn the current id. In the first round it takes 0, so the install
    // message must carry 1; the next round starts at 2 if an install was sent.
    const int request_id = LastSentArguments("msg_clear_cookie")->GetInt(0);
    // No call has the id 77, so no page function can answer. The text is set separately to avoid
    // escaping JSON inside JSON.
    CefRefPtr<CefListValue> reply = List("[77]");
    reply->SetString(1, c.text);
    // The message counts as unhandled even when it leads to an install, because the return value
    // comes from a page function and none was filed.
    EXPECT_FALSE(Deliver("msg_update_download_result", reply));
    auto installs = host_->SentNamed("msg_update_install");
    ASSERT_EQ(c.installs ? 1u : 0u, installs.size());
    if (c.installs) {
      EXPECT_EQ(PID_BROWSER, installs[0].target);
      EXPECT_EQ(request_id + 1, installs[0].message->GetArgumentList()->GetInt(0));
    }
  }
}

TEST_F(RendererTest, OnlyAReplyFunctionReturningTrueMakesTheMessageHandled) {
  Start();
  // Values that JavaScript merely treats as true, such as 1 and 'yes', do not count, and a
  // function that throws counts as not handled.
  const struct {
    const char* answer;
    bool handled;
  } cases[] = {{"true", true},   {"false", false},     {"1", false},
               {"'yes'", false}, {"undefined", false}, {"(function() { throw 1; })()", false}};
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Run(std::string("ZaVozodu.setCookie('a', 'b', 0, function() { return ") + c.answer + "; });");
    CefRefPtr<CefListValue> reply = CefListValue::Create();
    // Each round makes one setCookie call, so the ids run 0, 1, 2 along with the loop. Another
    // page call in the loop would break this pairing.
    reply->SetInt(0, id++);
    EXPECT_EQ(c.handled, Deliver("msg_set_cookie", reply));
  }
  EXPECT_FALSE(Deliver("msg_no_such_message"));
  EXPECT_FALSE(Deliver("msg_update_available", List("[0, \"x\"]")));
  EXPECT_FALSE(Deliver("msg_heart_ack"));
}

TEST_F(RendererTest, ReleasingAContextPurgesExactlyTheRepliesFiledInIt) {
  Start();
  CefRefPtr<CefFrame> one = host_->CreateChildFrame(main_, "one", "https://one.test/");
  CefRefPtr<CefFrame> two = host_->CreateChildFrame(main_, "two", "https://two.test/");
  host_->LoadDocument(one);
  host_->LoadDocument(two);
  for (CefRefPtr<CefFrame> frame : {main_, one, two})
    Run(frame, kRecorder);
  Run("ZaVozodu.getCookie(rec('main'));");                     // id 0
  Run(one, "ZaVozodu.getCookie(rec('one'));");                 // id 1
  Run(one, "ZaVozodu.startUpdate('u', rec('p'), rec('r'));");  // id 2
  Run(two, "ZaVozodu.setCookie('a', 'b', 0, rec('two'));");    // id 3
  // Loading a new document releases the old context of this frame, and with it the functions filed
  // under ids 1 and 2. The new context has a fresh globalThis, so the recorder has to be installed
  // again before calls can be read.
  host_->LoadDocument(one, "https://one.test/next");
  Run(one, kRecorder);

  Deliver("msg_get_cookie", List("[1]"));
  Deliver("msg_update_download_progress", List("[2, 1, 1, 1, 1, 1]"));
  Deliver("msg_update_download_result", List("[2, \"{}\"]"));
  // Ids 0 and 3 were filed in the other two frames and must survive the release.
  Deliver("msg_get_cookie", List("[0]"));
  Deliver("msg_set_cookie", List("[3]"));
  EXPECT_EQ("{}", Run(one, "return calls;"));
  EXPECT_EQ("{\"main\":[[{}]]}", Run("return calls;"));
  EXPECT_EQ("{\"two\":[[]]}", Run(two, "return calls;"));
}

// With a live main frame context a progress report counts as handled; once that context is
// released, the same message is refused.
TEST_F(RendererTest, DownloadReportsAreTakenOnlyWhileTheMainFrameHasAHandler) {
  Start();
  EXPECT_TRUE(Deliver("msg_download_file_progress", List("[\"https://d.test/a\", true, 1, 2, 3]")));
  host_->ReleaseContext(main_);
  EXPECT_FALSE(
      Deliver("msg_download_file_progress", List("[\"https://d.test/a\", false, 0, \"\"]")));
  // This arrives while no main context exists. The value is kept on the process side, so the
  // document loaded next can still read it.
  Deliver("msg_face_vendor", List("[\"late\"]"));
  host_->LoadDocument(main_);
  EXPECT_EQ("\"late\"", Run("return ZaVozodu.getFaceVendor();"));
}

}  // namespace
}  // namespace renderer_test
