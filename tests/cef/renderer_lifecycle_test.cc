/*
 * Checks that the standalone host drives a renderer-side CefApp as CEF would, without a browser
 * process. A recording app is started in a host, the test creates browsers, loads documents,
 * delivers messages or runs scripts, and the callbacks land in the app's log. Messages the
 * renderer sends towards the browser are kept by the host, where the tests look them up by name. A
 * frame has a script context only once a document has been loaded into it. The last test leaves
 * the host aside and covers the choice of process type.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"
#include "platform/cef/standalone/standalone_host.h"

namespace {

// Logs every lifecycle callback as one line.
class RecordingApp : public CefApp, public CefRenderProcessHandler {
 public:
  // One line per callback in the order they came; the tests compare the whole list or just its
  // end.
  std::vector<std::string> log;
  CefRefPtr<CefListValue> extra_info;
  CefRefPtr<CefV8StackTrace> last_stack;
  // The answer given for each incoming message, so a test can play both a handler that takes it
  // and one that doesn't.
  bool handle_messages = true;

  // The app is its own render process handler, so the callbacks below fill the same log and share
  // one reference count.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnRenderThreadCreated(CefRefPtr<CefListValue> info) override {
    extra_info = info;
    log.push_back("thread " + std::to_string(info->GetSize()));
  }
  void OnWebKitInitialized() override { log.push_back("webkit"); }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override {
    log.push_back("browser+ " + std::to_string(browser->GetIdentifier()));
    // A message sent from inside the callback, with 42 as a mark by which the test recognises it.
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create("msg_render_process_created");
    m->GetArgumentList()->SetInt(0, 42);
    browser->SendProcessMessage(PID_BROWSER, m);
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    log.push_back("browser- " + std::to_string(browser->GetIdentifier()));
    // Also while the host is being torn down.
    browser->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("msg_bye"));
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    log.push_back("context+ " + frame->GetName().ToString());
    // The new context is current: objects can be made here directly.
    context->GetGlobal()->SetValue("marker", CefV8Value::CreateObject(nullptr, nullptr),
                                   V8_PROPERTY_ATTRIBUTE_NONE);
    // Scripts objects need a current context; this confirms that the one just made has been
    // entered for the callback.
    EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context));
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    log.push_back("context- " + frame->GetName().ToString());
    // The release is announced before the context goes away, so a handler can still clean up in
    // it.
    EXPECT_TRUE(context->IsValid());
  }
  void OnUncaughtException(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override {
    log.push_back("exception " + exception->GetMessage().ToString());
    last_stack = stack_trace;
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // Logs the argument at index 1, because the messages in these tests carry a number at index 0.
    log.push_back("message " + message->GetName().ToString() + " " +
                  message->GetArgumentList()->GetString(1).ToString());
    return handle_messages;
  }

 private:
  IMPLEMENT_REFCOUNTING(RecordingApp);
};

TEST(RendererLifecycle, DeliversStartBrowsersFramesAndContextsInOrder) {
  CefRefPtr<RecordingApp> app = new RecordingApp();
  {
    // The inner block ends the host before the log is compared, so the callbacks of its teardown
    // are included.
    cef_standalone::StandaloneHost host;
    CefRefPtr<CefListValue> info = CefListValue::Create();
    // Writing at the current size appends. The four entries give "thread 4" in the log.
    for (const char* s : {"1.0.0", "channel", "{}", "vendor"})
      info->SetString(info->GetSize(), s);
    host.Start(app.get(), info);
    EXPECT_EQ("vendor", app->extra_info->GetString(3).ToString());

    CefRefPtr<CefBrowser> browser = host.CreateBrowser("https://a.test/");
    CefRefPtr<CefFrame> main = browser->GetMainFrame();
    ASSERT_TRUE(main && main->IsMain());
    EXPECT_EQ("https://a.test/", main->GetURL().ToString());
    // Creates the main frame's context. Its name is empty, hence "context+ " with nothing after
    // it.
    host.LoadDocument(main);
    CefRefPtr<CefFrame> one = host.CreateChildFrame(main, "one", "https://b.test/");
    CefRefPtr<CefFrame> two = host.CreateChildFrame(main, "two", "https://c.test/");
    host.LoadDocument(one);
    host.LoadDocument(two);
    EXPECT_FALSE(one->IsMain());
    // Frames are compared by identifier, which holds even if the host hands out different objects
    // for the same frame.
    EXPECT_EQ(main->GetIdentifier(), one->GetParent()->GetIdentifier());
    EXPECT_EQ(3u, browser->GetFrameCount());
    // The marker was set when this child's context was created, so the callback ran for child
    // frames as well. The quotes are there because the result is JSON.
    EXPECT_EQ("\"object\"", host.EvalJson(two, "typeof marker"));

    // Navigating one frame replaces only its context.
    host.LoadDocument(one, "https://b.test/next");
    EXPECT_EQ("https://b.test/next", one->GetURL().ToString());

    // Two browsers in one renderer, each announcing itself.
    CefRefPtr<CefBrowser> second = host.CreateBrowser();
    EXPECT_NE(browser->GetIdentifier(), second->GetIdentifier());
    EXPECT_NE(main->GetIdentifier(), second->GetMainFrame()->GetIdentifier());
    // One message from each OnBrowserCreated, in order of creation; the second has to carry the
    // second browser's id.
    auto sent = host.SentNamed("msg_render_process_created");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(PID_BROWSER, sent[0].target);
    EXPECT_EQ(42, sent[1].message->GetArgumentList()->GetInt(0));
    EXPECT_EQ(second->GetIdentifier(), sent[1].browser_id);

    host.DestroyBrowser(browser);
    // References held by the test outlive the browser, but they must report that they are no
    // longer valid.
    EXPECT_FALSE(browser->IsValid());
    EXPECT_FALSE(one->IsValid());
  }
  // Destroying the first browser releases its contexts newest frame first and the main frame last,
  // and only then the browser. The second browser never loaded a document, so it has no context
  // lines, and its "browser- 2" comes from the host's teardown.
  const std::vector<std::string> expected = {
      "thread 4",     "webkit",       "browser+ 1",   "context+ ",  "context+ one",
      "context+ two", "context- one", "context+ one", "browser+ 2", "context- two",
      "context- one", "context- ",    "browser- 1",   "browser- 2"};
  EXPECT_EQ(expected, app->log);
}

TEST(RendererLifecycle, FrameIdsAreSixtyFourBitAndUnique) {
  cef_standalone::StandaloneHost host;
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  // 7 times 2^32 plus 5, that is 30064771077. Cut to 32 bits it would be 5, so any narrowing on
  // the way shows.
  const int64_t big = (int64_t{7} << 32) | 5;
  CefRefPtr<CefFrame> child = host.CreateChildFrame(browser->GetMainFrame(), "c", "", big);
  ASSERT_TRUE(child);
  EXPECT_EQ(big, child->GetIdentifier());
  EXPECT_EQ(child->GetIdentifier(), browser->GetFrame(big)->GetIdentifier());
  // The explicit CefString picks the lookup by name over the one by identifier.
  EXPECT_EQ("c", browser->GetFrame(CefString("c"))->GetName().ToString());
  CefRefPtr<CefFrame> other = host.CreateChildFrame(browser->GetMainFrame(), "d", "");
  // Without a given identifier the host chooses one, which must not clash with those in use.
  EXPECT_NE(big, other->GetIdentifier());
  EXPECT_NE(browser->GetMainFrame()->GetIdentifier(), other->GetIdentifier());
}

TEST(RendererLifecycle, MessagesBothWaysAndReload) {
  CefRefPtr<RecordingApp> app = new RecordingApp();
  cef_standalone::StandaloneHost host;
  host.Start(app.get());
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  // Drops the message the app sent when the browser was created, so that what follows starts from
  // an empty record.
  host.ClearSent();

  CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("msg_get_cookie");
  reply->GetArgumentList()->SetInt(0, 3);
  reply->GetArgumentList()->SetString(1, "a=b");
  // The host passes on the handler's return value; the same message gives false once the app stops
  // handling it.
  EXPECT_TRUE(host.DeliverFromBrowser(browser, reply));
  app->handle_messages = false;
  EXPECT_FALSE(host.DeliverFromBrowser(browser, reply));
  EXPECT_EQ("message msg_get_cookie a=b", app->log.back());

  // The recording keeps what was sent, even if the sender changes it later.
  CefRefPtr<CefProcessMessage> out = CefProcessMessage::Create("msg_log_to_server");
  out->GetArgumentList()->SetString(0, "first");
  EXPECT_TRUE(browser->GetMainFrame()->SendProcessMessage(PID_BROWSER, out));
  out->GetArgumentList()->SetString(0, "changed");
  auto sent = host.SentNamed("msg_log_to_server");
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("first", sent[0].message->GetArgumentList()->GetString(0).ToString());
  // A message sent through a frame is recorded with that frame's identifier.
  EXPECT_EQ(browser->GetMainFrame()->GetIdentifier(), sent[0].frame_id);

  browser->Reload();
  // The host counts reload requests, so a test can see that one was made.
  EXPECT_EQ(1, host.reload_count());
}

TEST(RendererLifecycle, FrameScriptErrorsReachTheHandler) {
  CefRefPtr<RecordingApp> app = new RecordingApp();
  cef_standalone::StandaloneHost host;
  host.Start(app.get());
  CefRefPtr<CefFrame> frame = host.CreateBrowser()->GetMainFrame();
  frame->ExecuteJavaScript("throw new Error('page broke')", "https://a.test/x.js",
                           1);  // no context
  host.LoadDocument(frame);
  // The first line defines the function and the second calls it, which puts the two stack entries
  // on different lines.
  frame->ExecuteJavaScript("function broke() { throw new Error('page broke'); }\nbroke();",
                           "https://a.test/x.js", 1);
  EXPECT_EQ("exception Uncaught Error: page broke", app->log.back());
  // The exception's own stack, innermost first.
  ASSERT_TRUE(app->last_stack);
  ASSERT_EQ(2, app->last_stack->GetFrameCount());
  EXPECT_EQ("broke", app->last_stack->GetFrame(0)->GetFunctionName().ToString());
  EXPECT_EQ(1, app->last_stack->GetFrame(0)->GetLineNumber());
  EXPECT_EQ("", app->last_stack->GetFrame(1)->GetFunctionName().ToString());
  EXPECT_EQ(2, app->last_stack->GetFrame(1)->GetLineNumber());
  EXPECT_EQ("https://a.test/x.js", app->last_stack->GetFrame(1)->GetScriptName().ToString());
}

TEST(RendererLifecycle, ExecuteProcessWithoutTypeIsABrowserProcess) {
  const char* argv[] = {"helper", "--lang=en", nullptr};
  CefMainArgs args(2, const_cast<char**>(argv));
  // -1 tells the caller to carry on as the browser process. The global command line has been
  // filled by then, as the next check shows.
  EXPECT_EQ(-1, CefExecuteProcess(args, nullptr, nullptr));
  EXPECT_EQ("en", CefCommandLine::GetGlobalCommandLine()->GetSwitchValue("lang").ToString());

  // With a type, the installed host runs the process.
  CefRefPtr<RecordingApp> app = new RecordingApp();
  cef_host::SetProcessRunner([](const CefMainArgs&, CefRefPtr<CefCommandLine> command_line,
                                CefRefPtr<CefApp> application) {
    // Gives 7 only if both the type and the app arrived, otherwise 8, so the one number checks
    // both.
    return command_line->GetSwitchValue("type") == "renderer" && application ? 7 : 8;
  });
  const char* renderer_argv[] = {"helper", "--type=renderer", nullptr};
  EXPECT_EQ(
      7, CefExecuteProcess(CefMainArgs(2, const_cast<char**>(renderer_argv)), app.get(), nullptr));
  // The runner is set for the whole process, so it is removed before other tests run.
  cef_host::SetProcessRunner(nullptr);
}

}  // namespace
