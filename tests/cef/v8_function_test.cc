/*
 * Exercises native functions called from a page and page functions called from native code. The
 * fixture loads a document, enters its context and installs a Bridge object whose two functions
 * share one RecordingHandler; a test scripts the handler's answer, evaluates page code, then reads
 * what was recorded. Calls the other way go through ExecuteFunction, where a null result means
 * failure and an undefined value means success without a return value. The last test needs no
 * page, since it feeds engine stack text straight to the parser.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_v8.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/cef/src/v8_impl.h"
#include "platform/cef/standalone/standalone_host.h"

namespace {

// Records every call; answers what the test scripted.
class RecordingHandler : public CefV8Handler {
 public:
  struct Call {
    std::string name;
    std::vector<std::string> arguments;  // JSON-ish rendering of each argument
  };

  bool handled = true;
  CefRefPtr<CefV8Value> reply;
  std::string exception;
  std::vector<Call> calls;
  CefRefPtr<CefV8Context> current_during_call;
  // Live values, unlike the text in calls: a test can keep a page function from here and call it
  // later.
  CefV8ValueList last_arguments;
  CefRefPtr<CefV8Value> receiver;
  bool capture_stack = false;
  int limit = 10;
  CefRefPtr<CefV8StackTrace> stack;

  // The current context and the stack are read inside the call, since both describe the script
  // running at that moment. reply is written even when handled is false, so a test can show that
  // the page then does not get it.
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception_out) override {
    Call call{name.ToString(), {}};
    for (const auto& argument : arguments)
      call.arguments.push_back(Render(argument));
    calls.push_back(call);
    last_arguments = arguments;
    receiver = object;
    current_during_call = CefV8Context::GetCurrentContext();
    if (capture_stack)
      stack = CefV8StackTrace::GetCurrent(limit);
    retval = reply;
    exception_out = exception;
    return handled;
  }

  // Tests the narrow kinds before the wide ones: a whole number such as 1 also answers IsDouble,
  // and a function also answers IsObject. With the first two swapped, 1 would render as
  // double:1.000000.
  static std::string Render(const CefRefPtr<CefV8Value>& v) {
    if (v->IsInt())
      return "int:" + std::to_string(v->GetIntValue());
    if (v->IsDouble())
      return "double:" + std::to_string(v->GetDoubleValue());
    if (v->IsString())
      return "string:" + v->GetStringValue().ToString();
    if (v->IsBool())
      return v->GetBoolValue() ? "true" : "false";
    if (v->IsFunction())
      return "function";
    if (v->IsNull())
      return "null";
    if (v->IsUndefined())
      return "undefined";
    return "object";
  }

 private:
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

class V8FunctionTest : public testing::Test {
 protected:
  // Objects and functions can be made only while a context is entered, hence Enter before the
  // bridge is built. Exit follows at once, so a test body starts outside any context and enters
  // one itself when it needs to.
  void SetUp() override {
    browser_ = host_.CreateBrowser();
    frame_ = browser_->GetMainFrame();
    context_ = host_.LoadDocument(frame_);
    handler_ = new RecordingHandler();
    ASSERT_TRUE(context_->Enter());
    CefRefPtr<CefV8Value> bridge = CefV8Value::CreateObject(nullptr, nullptr);
    for (const char* name : {"log", "getVersion"})
      bridge->SetValue(name, CefV8Value::CreateFunction(name, handler_.get()),
                       V8_PROPERTY_ATTRIBUTE_NONE);
    context_->GetGlobal()->SetValue("Bridge", bridge, V8_PROPERTY_ATTRIBUTE_NONE);
    context_->Exit();
  }

  std::string EvalJson(const std::string& code) { return host_.EvalJson(frame_, code); }

  // Declared first and so destroyed last: the browser, context and handler references below are
  // let go while the host still exists.
  cef_standalone::StandaloneHost host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
  CefRefPtr<RecordingHandler> handler_;
};

TEST_F(V8FunctionTest, PageCallReachesHandlerWithNameAndArguments) {
  host_.Eval(frame_, "Bridge.log(1, 'two', 2.5, true, null, undefined, function () {}, {})");
  ASSERT_EQ(1u, handler_->calls.size());
  EXPECT_EQ("log", handler_->calls[0].name);
  EXPECT_EQ((std::vector<std::string>{"int:1", "string:two", "double:2.500000", "true", "null",
                                      "undefined", "function", "object"}),
            handler_->calls[0].arguments);
  ASSERT_TRUE(handler_->current_during_call);
  EXPECT_TRUE(handler_->current_during_call->IsSame(context_));
  host_.Eval(frame_, "Bridge.getVersion()");
  ASSERT_EQ(2u, handler_->calls.size());
  EXPECT_EQ("getVersion", handler_->calls[1].name);
  EXPECT_TRUE(handler_->calls[1].arguments.empty());
}

TEST_F(V8FunctionTest, ReturnValueReachesPageOnlyWhenHandled) {
  struct {
    bool handled;
    CefRefPtr<CefV8Value> reply;
    // JSON text, so a string carries its quotes and the number -4 does not.
    const char* page_sees;
  } cases[] = {
      {true, CefV8Value::CreateString("1.2.3"), "\"1.2.3\""},
      {false, CefV8Value::CreateString("1.2.3"), "\"undefined\""},
      {true, nullptr, "\"undefined\""},
      {true, CefV8Value::CreateInt(-4), "-4"},
      {true, CefV8Value::CreateBool(false), "false"},
  };
  for (auto& c : cases) {
    handler_->handled = c.handled;
    handler_->reply = c.reply;
    // The script turns undefined into a string, as JSON has no form for it. With handled false and
    // reply 1.2.3, r is undefined and the page reports "undefined" in quotes; with handled true
    // and reply -4 it reports -4.
    const std::string seen = EvalJson(
        "(function () { var r = Bridge.getVersion(); return r === undefined ? "
        "'undefined' : r; })()");
    EXPECT_EQ(c.page_sees, seen) << "handled=" << c.handled;
  }
}

TEST_F(V8FunctionTest, HandlerExceptionIsThrownInThePage) {
  // handled stays true here, which is what lets the text become a thrown Error.
  handler_->exception = "bad argument";
  EXPECT_EQ("\"Error: bad argument\"",
            EvalJson("(function () { try { Bridge.log(); return 'no throw'; } catch (e) { "
                     "return String(e); } })()"));
  // Not handled: the exception text is ignored.
  handler_->handled = false;
  EXPECT_EQ("\"no throw\"",
            EvalJson("(function () { try { Bridge.log(); return 'no throw'; } catch (e) { "
                     "return String(e); } })()"));
}

TEST_F(V8FunctionTest, StoredFunctionIsCalledLaterFromAPostedTask) {
  host_.Eval(frame_, "var got = []; Bridge.log(function (a, b) { got.push(a + ':' + b); })");
  ASSERT_EQ(1u, handler_->last_arguments.size());
  // Kept as the bridge keeps a page callback: the function and its context.
  CefRefPtr<CefV8Value> callback = handler_->last_arguments[0];
  CefRefPtr<CefV8Context> saved = handler_->current_during_call;
  handler_->last_arguments.clear();

  bool ran = false;
  CefPostTask(TID_RENDERER,
              base::BindOnce(
                  [](CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> fn, bool* ran) {
                    // The task starts with no context entered, so it enters the saved one for the
                    // call and leaves it again to keep the pair balanced.
                    ASSERT_TRUE(context->Enter());
                    CefRefPtr<CefV8Value> r = fn->ExecuteFunction(
                        nullptr, {CefV8Value::CreateString("id"), CefV8Value::CreateInt(7)});
                    EXPECT_TRUE(r && r->IsUndefined());
                    context->Exit();
                    *ran = true;
                  },
                  saved, callback, &ran));
  EXPECT_FALSE(ran);
  ASSERT_TRUE(host_.RunUntil([&] { return ran; }));
  EXPECT_EQ("[\"id:7\"]", EvalJson("got"));
}

TEST_F(V8FunctionTest, ExecuteFunctionWithReceiverAndExceptions) {
  CefRefPtr<CefV8Value> fn = host_.Eval(
      frame_, "(function (x) { if (x) throw new TypeError('boom ' + x); return this.tag; })");
  CefRefPtr<CefV8Value> receiver = host_.Eval(frame_, "({tag: 'mine'})");
  // With no arguments x is undefined and the throw is skipped, so the receiver's tag comes back.
  CefRefPtr<CefV8Value> r = fn->ExecuteFunction(receiver, {});
  ASSERT_TRUE(r);
  EXPECT_EQ("mine", r->GetStringValue().ToString());
  EXPECT_FALSE(fn->HasException());

  // x is 3, so the script throws: the call answers null and the exception is kept on fn itself
  // until ClearException.
  EXPECT_FALSE(fn->ExecuteFunction(nullptr, {CefV8Value::CreateInt(3)}));
  ASSERT_TRUE(fn->HasException());
  EXPECT_EQ("Uncaught TypeError: boom 3", fn->GetException()->GetMessage().ToString());
  fn->ClearException();
  EXPECT_FALSE(fn->HasException());
  // The page's own state stays usable afterwards.
  EXPECT_EQ("2", EvalJson("1 + 1"));
  // Not a function.
  EXPECT_FALSE(receiver->ExecuteFunction(nullptr, {}));
}

TEST_F(V8FunctionTest, CallingIntoAReleasedContextAnswersNull) {
  // Both values are made before the second load, as they have to belong to the context that it
  // releases.
  CefRefPtr<CefV8Value> fn = host_.Eval(frame_, "(function () { return Bridge.log('late'); })");
  CefRefPtr<CefV8Value> object = host_.Eval(frame_, "({a: 1})");
  ASSERT_TRUE(fn);
  host_.LoadDocument(frame_);  // navigation: the old context is released
  EXPECT_FALSE(context_->IsValid());
  EXPECT_FALSE(fn->IsValid());
  EXPECT_FALSE(fn->ExecuteFunction(nullptr, {}));
  EXPECT_FALSE(fn->ExecuteFunctionWithContext(context_, nullptr, {}));
  EXPECT_FALSE(context_->Enter());
  EXPECT_FALSE(context_->GetGlobal());
  EXPECT_FALSE(context_->GetFrame());
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  EXPECT_FALSE(context_->Eval("1", CefString(), 1, result, exception));
  // Values of the released context answer empty.
  EXPECT_FALSE(object->IsObject());
  EXPECT_FALSE(object->GetValue("a"));
  EXPECT_FALSE(fn->IsFunction());
  EXPECT_TRUE(handler_->calls.empty());

  // A task that finds the old context later fails quietly too.
  bool ran = false;
  // The bound references keep the wrappers alive across the release. Alive is not the same as
  // valid, so both calls in the task still answer failure.
  CefPostTask(TID_RENDERER, base::BindOnce(
                                [](CefRefPtr<CefV8Context> c, CefRefPtr<CefV8Value> f, bool* r) {
                                  EXPECT_FALSE(c->Enter());
                                  EXPECT_FALSE(f->ExecuteFunction(nullptr, {}));
                                  *r = true;
                                },
                                context_, fn, &ran));
  ASSERT_TRUE(host_.RunUntil([&] { return ran; }));
}

TEST_F(V8FunctionTest, ExecuteFunctionWithAnotherContext) {
  CefRefPtr<CefFrame> child = host_.CreateChildFrame(frame_, "c", "about:blank");
  CefRefPtr<CefV8Context> inner = host_.LoadDocument(child);
  CefRefPtr<CefV8Value> fn = host_.Eval(frame_, "(function () { return 5; })");
  // fn was made in the parent frame's context, yet inner is passed to run it; no Enter is needed
  // around the call.
  CefRefPtr<CefV8Value> r = fn->ExecuteFunctionWithContext(inner, nullptr, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(5, r->GetIntValue());
  // Outside any context no function can be made.
  EXPECT_FALSE(CefV8Value::CreateFunction("x", handler_.get()));
}

// The handler sees the call's receiver, however the page or the native side
// makes the call.
TEST_F(V8FunctionTest, HandlerSeesTheReceiver) {
  // Bridge.log, o.f and plain are one native function, so the differences below come from the form
  // of the call alone.
  host_.Eval(frame_, "var o = {tag: 'o', f: Bridge.log}; var plain = Bridge.log;");
  struct {
    const char* call;
    const char* receiver;  // its tag, "Bridge", "global" or "object"
  } cases[] = {
      {"o.f()", "o"},
      {"o['f'](1)", "o"},
      {"Bridge.log()", "Bridge"},
      {"plain()", "global"},
      {"(function () { 'use strict'; plain(); })()", "global"},
      {"Bridge.log.call({tag: 'called'})", "called"},
      {"Bridge.log.apply({tag: 'applied'}, [1, 2])", "applied"},
      {"Bridge.log.bind({tag: 'bound'})()", "bound"},
      {"new Bridge.log()", "object"},
  };
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  CefRefPtr<CefV8Value> bridge = global->GetValue("Bridge");
  // Identity is checked before the tag, because the global object and Bridge carry no tag to be
  // told by. A missing tag reads as undefined, which is how the object made by new Bridge.log()
  // ends up as "object".
  auto seen = [&]() -> std::string {
    CefRefPtr<CefV8Value> r = handler_->receiver;
    if (!r || !r->IsObject())
      return "not an object";
    if (r->IsSame(global))
      return "global";
    if (r->IsSame(bridge))
      return "Bridge";
    CefRefPtr<CefV8Value> tag = r->GetValue("tag");
    return tag->IsString() ? tag->GetStringValue().ToString() : "object";
  };
  for (const auto& c : cases) {
    // Cleared so that a call which never reaches the handler shows as "not an object" instead of
    // repeating the last receiver.
    handler_->receiver = nullptr;
    host_.Eval(frame_, c.call);
    EXPECT_EQ(c.receiver, seen()) << c.call;
  }
  // A primitive receiver arrives boxed.
  host_.Eval(frame_, "Bridge.log.call(5)");
  ASSERT_TRUE(handler_->receiver && handler_->receiver->IsObject());

  // From the native side.
  CefRefPtr<CefV8Value> fn = bridge->GetValue("log");
  CefRefPtr<CefV8Value> target = host_.Eval(frame_, "({tag: 'native'})");
  ASSERT_TRUE(context_->Enter());
  ASSERT_TRUE(fn->ExecuteFunction(target, {CefV8Value::CreateInt(1)}));
  EXPECT_EQ("native", seen());
  EXPECT_EQ((std::vector<std::string>{"int:1"}), handler_->calls.back().arguments);
  // A null receiver stands for the global object, as in a plain call.
  ASSERT_TRUE(fn->ExecuteFunction(nullptr, {}));
  EXPECT_EQ("global", seen());
  context_->Exit();

  // The page still sees a function of the given name, and the arguments as
  // passed.
  EXPECT_EQ("[\"log\",0,\"function\"]",
            EvalJson("[Bridge.log.name, Bridge.log.length, typeof Bridge.log]"));
  host_.Eval(frame_, "o.f('a', 2)");
  EXPECT_EQ((std::vector<std::string>{"string:a", "int:2"}), handler_->calls.back().arguments);
}

// GetCurrent answers the page's frames around the native call, innermost
// first, without the layer's own frames.
TEST_F(V8FunctionTest, CurrentStackTraceHasThePagesFrames) {
  handler_->capture_stack = true;
  const std::string code =
      "function outer() { inner(); }\n"
      "function inner() { Bridge.log(); }\n"
      "outer();";
  struct {
    // The innermost frames are kept: 2 drops the top-level one, and 0 gives a trace without
    // frames, not a null one.
    int limit;
    std::vector<std::string> frames;  // function@script:line
  } cases[] = {
      {10,
       {"inner@https://a.test/app.js:2", "outer@https://a.test/app.js:1",
        "@https://a.test/app.js:3"}},
      {2, {"inner@https://a.test/app.js:2", "outer@https://a.test/app.js:1"}},
      {0, {}},
  };
  for (const auto& c : cases) {
    handler_->limit = c.limit;
    handler_->stack = nullptr;
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    ASSERT_TRUE(context_->Eval(code, "https://a.test/app.js", 1, result, exception));
    ASSERT_TRUE(handler_->stack);
    std::vector<std::string> frames;
    for (int i = 0; i < handler_->stack->GetFrameCount(); ++i) {
      CefRefPtr<CefV8StackFrame> f = handler_->stack->GetFrame(i);
      frames.push_back(f->GetFunctionName().ToString() + "@" + f->GetScriptName().ToString() + ":" +
                       std::to_string(f->GetLineNumber()));
      EXPECT_GT(f->GetColumn(), 0);
    }
    EXPECT_EQ(c.frames, frames) << "limit " << c.limit;
  }
  // This is the trace of the last case, limit 0, so index 0 is already out of range and answers
  // null.
  EXPECT_FALSE(handler_->stack->GetFrame(0));
  // No script running: no frames.
  ASSERT_TRUE(context_->Enter());
  EXPECT_EQ(0, CefV8StackTrace::GetCurrent(10)->GetFrameCount());
  context_->Exit();
  EXPECT_EQ(0, CefV8StackTrace::GetCurrent(10)->GetFrameCount());
}

// Script exceptions read as uncaught ones, in the engine's own words.
TEST_F(V8FunctionTest, ExceptionMessagesCarryTheUncaughtPrefix) {
  handler_->exception = "bad argument";
  struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"throw new TypeError('boom')", "Uncaught TypeError: boom"},
      {"throw 'boom'", "Uncaught boom"},
      {"throw 42", "Uncaught 42"},
      {"throw null", "Uncaught null"},
      {"missing()", "Uncaught ReferenceError: Can't find variable: missing"},
      {"Bridge.log()", "Uncaught Error: bad argument"},
  };
  // Evaluating the text inside a function sends the same error down the ExecuteFunction route, so
  // a row is checked both there and through the context's Eval.
  CefRefPtr<CefV8Value> run = host_.Eval(frame_, "(function (code) { eval(code); })");
  for (const auto& c : cases) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    EXPECT_FALSE(context_->Eval(c.code, "https://a.test/e.js", 1, result, exception));
    ASSERT_TRUE(exception) << c.code;
    EXPECT_EQ(c.message, exception->GetMessage().ToString());

    ASSERT_TRUE(context_->Enter());
    EXPECT_FALSE(run->ExecuteFunction(nullptr, {CefV8Value::CreateString(c.code)}));
    context_->Exit();
    ASSERT_TRUE(run->HasException()) << c.code;
    EXPECT_EQ(c.message, run->GetException()->GetMessage().ToString());
    // The exception stays on run after the call, so it is cleared to let the next row be judged by
    // its own.
    run->ClearException();
  }
}

// The engine's stack text as frames: its native functions and the layer's
// own scripts are left out.
TEST(V8StackText, ParsesFramesAndSkipsNonPageOnes) {
  struct {
    const char* line;
    const char* frame;  // function|script|line|column, or "" when skipped
  } cases[] = {
      {"inner@https://a.test/app.js:2:20", "inner|https://a.test/app.js|2|20"},
      {"@http://host:8080/a.js:7:3", "|http://host:8080/a.js|7|3"},
      {"global code@https://a.test/app.js:3:6", "|https://a.test/app.js|3|6"},
      {"eval code@", "||0|0"},
      {"f@about:blank", "f|about:blank|0|0"},
      {"lonely", "lonely||0|0"},
      {"log@[native code]", ""},
      {"log@native-function:1:60", ""},
  };
  for (const auto& c : cases) {
    CefRefPtr<CefV8StackTrace> trace = cef_internal::StackTraceFromText(c.line, 10);
    std::string frame;
    // A skipped line leaves no frame, so the string stays empty and matches the empty expectation.
    if (trace->GetFrameCount() == 1) {
      CefRefPtr<CefV8StackFrame> f = trace->GetFrame(0);
      frame = f->GetFunctionName().ToString() + "|" + f->GetScriptName().ToString() + "|" +
              std::to_string(f->GetLineNumber()) + "|" + std::to_string(f->GetColumn());
    }
    EXPECT_EQ(c.frame, frame) << c.line;
  }
  // A reported error: message, place and stack.
  CefRefPtr<CefV8Exception> reported = cef_internal::MakeUncaughtException(
      "TypeError: x", "log@[native code]\nf@https://a.test/b.js:3:7\n@https://a.test/b.js:5:1");
  // The native frame is dropped, so the next one, b.js at 3:7, gives the exception its place, and
  // two of the three frames remain.
  EXPECT_EQ("Uncaught TypeError: x", reported->GetMessage().ToString());
  EXPECT_EQ("https://a.test/b.js", reported->GetScriptResourceName().ToString());
  EXPECT_EQ(3, reported->GetLineNumber());
  EXPECT_EQ(7, reported->GetStartColumn());
  EXPECT_EQ(2, cef_internal::StackTraceOf(reported, 10)->GetFrameCount());
}

}  // namespace
