#ifndef PLATFORM_CEF_SRC_V8_IMPL_H_
#define PLATFORM_CEF_SRC_V8_IMPL_H_

#include <atomic>
#include <map>
#include <string>

#include <jsc/jsc.h>

#include "include/cef_v8.h"

namespace cef_internal {

class V8ValueImpl;

// Source of the layer's own helper scripts: their frames are left out of
// stack traces.
constexpr char kLayerScriptUri[] = "native-function";

// A frame document's script context over a JSCContext. Created and
// invalidated by the renderer host on the renderer thread; while valid it is
// registered so that native calls from script find it.
class V8ContextImpl : public CefV8Context {
 public:
  V8ContextImpl(JSCContext* js, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
  ~V8ContextImpl() override;

  // The valid context of a JSCContext, or null.
  static CefRefPtr<V8ContextImpl> FromJS(JSCContext* js);
  static V8ContextImpl* Unwrap(CefRefPtr<CefV8Context> context);

  // Renderer thread. Unregisters; every later operation fails cleanly.
  void Invalidate();
  JSCContext* js() const { return js_; }
  // Calls function with receiver through Function.prototype.apply.
  JSCValue* CallWithReceiver(JSCValue* function, JSCValue* receiver, GPtrArray* arguments);
  // The function that source (a static string) evaluates to, evaluated once
  // in this context as a layer script; null if it is none.
  JSCValue* LayerFunction(const char* source);

  bool IsValid() override { return valid_.load(std::memory_order_acquire); }
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code,
            const CefString& script_url,
            int start_line,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  JSCContext* js_;
  std::atomic<bool> valid_{true};
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Value> global_;
  std::map<const char*, JSCValue*> layer_functions_;
  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

// Makes a context current for a native call or a call into script.
class ContextScope {
 public:
  explicit ContextScope(V8ContextImpl* context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
};

// Innermost current context (renderer thread), or null.
V8ContextImpl* CurrentContext();

// A script's exception, worded as an uncaught one, with its stack.
CefRefPtr<CefV8Exception> MakeException(JSCException* exception);
// The layer's own error (no script involved), worded as given.
CefRefPtr<CefV8Exception> MakeException(const std::string& message);
// An uncaught error the page reported: its message and the engine's stack
// text ("function@script:line:column" lines).
CefRefPtr<CefV8Exception> MakeUncaughtException(const std::string& message,
                                                const std::string& stack);
// The exception's own stack, when it has one.
CefRefPtr<CefV8StackTrace> StackTraceOf(CefRefPtr<CefV8Exception> exception, int frame_limit);
// The page's frames in the engine's stack text, innermost first, at most
// frame_limit of them.
CefRefPtr<CefV8StackTrace> StackTraceFromText(const std::string& stack, int frame_limit);

// Takes the context's pending exception, if any, clearing it.
CefRefPtr<CefV8Exception> TakeException(JSCContext* js);

class V8ValueImpl : public CefV8Value {
 public:
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kScript };

  // A script value of context; adopts one reference of value.
  static CefRefPtr<V8ValueImpl> Adopt(CefRefPtr<V8ContextImpl> context, JSCValue* value);
  // As Adopt, taking a new reference.
  static CefRefPtr<V8ValueImpl> Wrap(CefRefPtr<V8ContextImpl> context, JSCValue* value);
  explicit V8ValueImpl(Kind kind) : kind_(kind) {}
  V8ValueImpl(Kind kind, double number) : kind_(kind), number_(number) {}
  explicit V8ValueImpl(std::string text) : kind_(Kind::kString), text_(std::move(text)) {}
  ~V8ValueImpl() override;

  static V8ValueImpl* Unwrap(const CefRefPtr<CefV8Value>& value) {
    return static_cast<V8ValueImpl*>(value.get());
  }
  // A new reference to this value in js (primitives are made there).
  JSCValue* ToJS(JSCContext* js);
  void set_handler(CefRefPtr<CefV8Handler> handler, const std::string& name);

  bool IsValid() override;
  bool IsUndefined() override;
  bool IsNull() override;
  bool IsBool() override;
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override;
  bool IsDate() override;
  bool IsString() override;
  bool IsObject() override;
  bool IsArray() override;
  bool IsArrayBuffer() override;
  bool IsFunction() override;
  bool IsPromise() override;
  bool IsSame(CefRefPtr<CefV8Value> that) override;

  bool GetBoolValue() override;
  int32_t GetIntValue() override;
  uint32_t GetUIntValue() override;
  double GetDoubleValue() override;
  CefString GetStringValue() override;

  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }
  bool ClearException() override;

  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key,
                CefRefPtr<CefV8Value> value,
                cef_v8_propertyattribute_t attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool GetKeys(std::vector<CefString>& keys) override;

  int GetArrayLength() override;
  size_t GetArrayBufferByteLength() override;
  void* GetArrayBufferData() override;

  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override { return handler_; }
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                   CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments) override;

 private:
  V8ValueImpl(CefRefPtr<V8ContextImpl> context, JSCValue* value);

  // The script value when this is one and its context is valid, else null.
  JSCValue* Script();
  // The script object when this is one and its context is valid, else null.
  JSCValue* Object();
  // Number of this value when it is one (through *out).
  bool Number(double* out);
  CefRefPtr<CefV8Value> Call(V8ContextImpl* context,
                             CefRefPtr<CefV8Value> object,
                             const CefV8ValueList& arguments);

  const Kind kind_;
  double number_ = 0;
  std::string text_;
  CefRefPtr<V8ContextImpl> context_;
  JSCValue* js_ = nullptr;
  CefRefPtr<CefV8Handler> handler_;
  std::string function_name_;
  CefRefPtr<CefV8Exception> exception_;
  IMPLEMENT_REFCOUNTING(V8ValueImpl);
};

// A native function over handler in context's JSCContext.
JSCValue* NewNativeFunction(V8ContextImpl* context,
                            const std::string& name,
                            CefRefPtr<CefV8Handler> handler);

}  // namespace cef_internal

#endif  // PLATFORM_CEF_SRC_V8_IMPL_H_
