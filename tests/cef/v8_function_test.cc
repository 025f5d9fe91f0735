#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_v8.h"
#include "include/wrapper/cef_closure_task.h"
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
  CefV8ValueList last_arguments;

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
    current_during_call = CefV8Context::GetCurrentContext();
    retval = reply;
    exception_out = exception;
    return handled;
  }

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
    const std::string seen = EvalJson(
        "(function () { var r = Bridge.getVersion(); return r === undefined ? "
        "'undefined' : r; })()");
    EXPECT_EQ(c.page_sees, seen) << "handled=" << c.handled;
  }
}

TEST_F(V8FunctionTest, HandlerExceptionIsThrownInThePage) {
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
  CefRefPtr<CefV8Value> r = fn->ExecuteFunction(receiver, {});
  ASSERT_TRUE(r);
  EXPECT_EQ("mine", r->GetStringValue().ToString());
  EXPECT_FALSE(fn->HasException());

  EXPECT_FALSE(fn->ExecuteFunction(nullptr, {CefV8Value::CreateInt(3)}));
  ASSERT_TRUE(fn->HasException());
  EXPECT_EQ("TypeError: boom 3", fn->GetException()->GetMessage().ToString());
  fn->ClearException();
  EXPECT_FALSE(fn->HasException());
  // The page's own state stays usable afterwards.
  EXPECT_EQ("2", EvalJson("1 + 1"));
  // Not a function.
  EXPECT_FALSE(receiver->ExecuteFunction(nullptr, {}));
}

TEST_F(V8FunctionTest, CallingIntoAReleasedContextAnswersNull) {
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
  CefRefPtr<CefV8Value> r = fn->ExecuteFunctionWithContext(inner, nullptr, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(5, r->GetIntValue());
  // Outside any context no function can be made.
  EXPECT_FALSE(CefV8Value::CreateFunction("x", handler_.get()));
}

}  // namespace
