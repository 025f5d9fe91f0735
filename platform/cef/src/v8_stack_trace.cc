/*
 * Turns the engine's stack text into CEF stack frames. StackTraceFromText reads the text line by
 * line, and ParseFrame splits each line into function, script, line and column or drops it as not
 * being a page frame. GetCurrent obtains such text by running a small helper in the current
 * context, then sends it down the same path. The resulting trace is a fixed copy that holds no
 * engine objects.
 */
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cef/src/renderer_thread.h"
#include "platform/cef/src/v8_impl.h"

namespace cef_internal {
namespace {

// Throws and catches an engine error so that the page's own Error cannot
// stand in; its stack holds the running script's frames.
constexpr char kCaptureStack[] =
    "(function () { try { null.f(); } catch (e) { return String(e.stack); } })";

class V8StackFrameImpl : public CefV8StackFrame {
 public:
  V8StackFrameImpl(std::string function, std::string script, int line, int column)
      : function_(std::move(function)), script_(std::move(script)), line_(line), column_(column) {}

  bool IsValid() override { return true; }
  CefString GetScriptName() override { return script_; }
  CefString GetScriptNameOrSourceURL() override { return script_; }
  CefString GetFunctionName() override { return function_; }
  int GetLineNumber() override { return line_; }
  int GetColumn() override { return column_; }
  bool IsEval() override { return false; }
  bool IsConstructor() override { return false; }

 private:
  const std::string function_;
  const std::string script_;
  const int line_;
  const int column_;
  IMPLEMENT_REFCOUNTING(V8StackFrameImpl);
};

class V8StackTraceImpl : public CefV8StackTrace {
 public:
  explicit V8StackTraceImpl(std::vector<CefRefPtr<CefV8StackFrame>> frames)
      : frames_(std::move(frames)) {}

  bool IsValid() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()); }
  // An index out of range gives null, so asking an empty trace for frame 0 is a valid way to test
  // for a first frame.
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override {
    return index >= 0 && index < GetFrameCount() ? frames_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  const std::vector<CefRefPtr<CefV8StackFrame>> frames_;
  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

// A positive whole number, or 0.
int Number(const std::string& text) {
  // Signs, blanks and mixed text are refused: "12" gives 12, while "", "-1" and "1x" give 0. Zero
  // can stand for failure because SplitLocation accepts no zero line or column.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return std::atoi(text.c_str());
}

// Splits "script:line:column"; a location without both numbers is all script.
void SplitLocation(const std::string& location, std::string* script, int* line, int* column) {
  *script = location;
  *line = *column = 0;
  // Searched from the right, because the script name may contain colons itself: "app:main.js:12:5"
  // splits into "app:main.js", 12 and 5.
  const size_t last = location.rfind(':');
  // With the only colon at position 0, last - 1 would wrap round and the next search would find
  // the same colon again.
  if (last == std::string::npos || last == 0)
    return;
  const size_t before = location.rfind(':', last - 1);
  if (before == std::string::npos)
    return;
  const int line_number = Number(location.substr(before + 1, last - before - 1));
  const int column_number = Number(location.substr(last + 1));
  // Leaves the whole text as script, as set at the start: "a:b:3" has no number between its
  // colons, so nothing is cut off.
  if (!line_number || !column_number)
    return;
  *script = location.substr(0, before);
  *line = line_number;
  *column = column_number;
}

// A page frame of one "function@location" line; null for the engine's own
// native functions and the layer's scripts.
CefRefPtr<CefV8StackFrame> ParseFrame(const std::string& text) {
  // The first '@' separates the parts, so later ones stay in the location. A line without '@' is
  // all function name, with an empty script and position 0.
  const size_t at = text.find('@');
  std::string function = text.substr(0, at);
  const std::string location = at == std::string::npos ? std::string() : text.substr(at + 1);
  if (location == "[native code]" || location.rfind(kLayerScriptUri, 0) == 0)
    return nullptr;
  // Top-level code has no function name.
  if (function == "global code" || function == "eval code" || function == "module code")
    function.clear();
  std::string script;
  int line = 0;
  int column = 0;
  SplitLocation(location, &script, &line, &column);
  return new V8StackFrameImpl(function, script, line, column);
}

}  // namespace

CefRefPtr<CefV8StackTrace> StackTraceFromText(const std::string& stack, int frame_limit) {
  std::vector<CefRefPtr<CefV8StackFrame>> frames;
  std::istringstream lines(stack);
  std::string line;
  // The limit counts kept frames, not lines: with limit 2, a native line followed by f and g still
  // yields both. A limit of 0 or less reads nothing.
  while (static_cast<int>(frames.size()) < frame_limit && std::getline(lines, line)) {
    if (line.empty())
      continue;
    CefRefPtr<CefV8StackFrame> frame = ParseFrame(line);
    if (frame)
      frames.push_back(frame);
  }
  return new V8StackTraceImpl(std::move(frames));
}

}  // namespace cef_internal

CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int frame_limit) {
  using cef_internal::V8ContextImpl;
  V8ContextImpl* context =
      cef_internal::OnRendererThread() ? cef_internal::CurrentContext() : nullptr;
  JSCValue* capture = context && context->IsValid() && frame_limit > 0
                          ? context->LayerFunction(cef_internal::kCaptureStack)
                          : nullptr;
  // Callers get an empty trace here, not null.
  if (!capture)
    return cef_internal::StackTraceFromText(std::string(), 0);
  // Noted before the helper runs, so that the clear below does not wipe an exception that was
  // already waiting.
  const bool pending = jsc_context_get_exception(context->js()) != nullptr;
  // G_TYPE_NONE ends the argument list, so the helper is called with no arguments.
  JSCValue* stack = jsc_value_function_call(capture, G_TYPE_NONE);
  char* text = stack && jsc_value_is_string(stack) ? jsc_value_to_string(stack) : nullptr;
  CefRefPtr<CefV8StackTrace> trace =
      cef_internal::StackTraceFromText(text ? text : "", frame_limit);
  g_free(text);
  if (stack)
    g_object_unref(stack);
  if (!pending)
    jsc_context_clear_exception(context->js());
  return trace;
}
