#include <string>

#include "platform/cef/src/v8_impl.h"

namespace cef_internal {
namespace {

class V8ExceptionImpl : public CefV8Exception {
 public:
  V8ExceptionImpl(std::string message, std::string resource, int line, int column)
      : message_(std::move(message)),
        resource_(std::move(resource)),
        line_(line),
        column_(column) {}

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
  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

class V8StackTraceImpl : public CefV8StackTrace {
 public:
  bool IsValid() override { return true; }
  int GetFrameCount() override { return 0; }
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override { return nullptr; }

 private:
  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

}  // namespace

CefRefPtr<CefV8Exception> MakeException(JSCException* exception) {
  const char* name = jsc_exception_get_name(exception);
  const char* message = jsc_exception_get_message(exception);
  const char* uri = jsc_exception_get_source_uri(exception);
  // Reads like the engine's own report: "TypeError: x is not a function".
  std::string text = name && *name ? std::string(name) + ": " : std::string();
  text += message ? message : "";
  return new V8ExceptionImpl(text, uri ? uri : "",
                             static_cast<int>(jsc_exception_get_line_number(exception)),
                             static_cast<int>(jsc_exception_get_column_number(exception)));
}

CefRefPtr<CefV8Exception> MakeException(const std::string& message) {
  return new V8ExceptionImpl(message, std::string(), 0, 0);
}

CefRefPtr<CefV8Exception> TakeException(JSCContext* js) {
  JSCException* exception = jsc_context_get_exception(js);
  if (!exception)
    return nullptr;
  CefRefPtr<CefV8Exception> taken = MakeException(exception);
  jsc_context_clear_exception(js);
  return taken;
}

}  // namespace cef_internal

// The engine's API offers no stack walk; the trace is empty.
CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int frame_limit) {
  return new cef_internal::V8StackTraceImpl();
}
