/*
 * Builds CEF exceptions from an engine exception, from an error of this layer, or from an uncaught
 * error given as message and stack text. Each object keeps the raw stack text, which StackTraceOf
 * parses into frames on request. TakeException converts a context's pending exception and clears
 * it, so that a later check does not report it twice.
 */
#include <string>
#include <utility>

#include "platform/cef/src/v8_impl.h"

namespace cef_internal {
namespace {

constexpr char kUncaught[] = "Uncaught ";

// Copies all it reports at construction, so it outlives the engine's exception. The single known
// column serves as both start and end.
class V8ExceptionImpl : public CefV8Exception {
 public:
  V8ExceptionImpl(std::string message,
                  std::string resource,
                  int line,
                  int column,
                  std::string stack)
      : message_(std::move(message)),
        resource_(std::move(resource)),
        line_(line),
        column_(column),
        stack_(std::move(stack)) {}

  const std::string& stack() const { return stack_; }

  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return CefString(); }
  CefString GetScriptResourceName() override { return resource_; }
  int GetLineNumber() override { return line_; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return column_; }
  int GetEndColumn() override { return column_; }

 private:
  const std::string message_;
  const std::string resource_;
  const int line_;
  const int column_;
  const std::string stack_;
  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

// Takes ownership of text and frees it with g_free; null becomes an empty string.
std::string TakeString(char* text) {
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

}  // namespace

// Reading the exception of a thrown null or undefined makes the engine
// replace, and free, the context's exception: the reads hold their own
// reference, and the engine's own text comes first ("TypeError: x is not a
// function", or the thrown value as a string).
CefRefPtr<CefV8Exception> MakeException(JSCException* exception) {
  g_object_ref(exception);
  const std::string text = TakeString(jsc_exception_to_string(exception));
  const char* uri = jsc_exception_get_source_uri(exception);
  const char* backtrace = jsc_exception_get_backtrace_string(exception);
  CefRefPtr<CefV8Exception> made = new V8ExceptionImpl(
      kUncaught + text, uri ? uri : "", static_cast<int>(jsc_exception_get_line_number(exception)),
      static_cast<int>(jsc_exception_get_column_number(exception)), backtrace ? backtrace : "");
  // The URI and backtrace belong to the exception, so this reference goes only after both were
  // copied.
  g_object_unref(exception);
  return made;
}

// Gets no "Uncaught " prefix, and its empty stack makes StackTraceOf return a trace without
// frames.
CefRefPtr<CefV8Exception> MakeException(const std::string& message) {
  return new V8ExceptionImpl(message, std::string(), 0, 0, std::string());
}

CefRefPtr<CefV8Exception> MakeUncaughtException(const std::string& message,
                                                const std::string& stack) {
  CefRefPtr<CefV8StackFrame> top = StackTraceFromText(stack, 1)->GetFrame(0);
  return new V8ExceptionImpl(kUncaught + message,
                             top ? top->GetScriptName().ToString() : std::string(),
                             top ? top->GetLineNumber() : 0, top ? top->GetColumn() : 0, stack);
}

CefRefPtr<CefV8Exception> TakeException(JSCContext* js) {
  JSCException* exception = jsc_context_get_exception(js);
  if (!exception)
    return nullptr;
  // The pointer is the context's own, so it is converted before the clear can free it.
  CefRefPtr<CefV8Exception> taken = MakeException(exception);
  jsc_context_clear_exception(js);
  return taken;
}

CefRefPtr<CefV8StackTrace> StackTraceOf(CefRefPtr<CefV8Exception> exception, int frame_limit) {
  // The cast requires an exception made in this code; null leads to an empty trace.
  auto* impl = static_cast<V8ExceptionImpl*>(exception.get());
  return StackTraceFromText(impl ? impl->stack() : std::string(), frame_limit);
}

}  // namespace cef_internal
