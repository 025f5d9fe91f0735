/*
 * Evaluates a script that yields an installer function, then calls that function with a native
 * callback, so that the document's listeners report to a C++ sink. Each report arrives as strings,
 * which OnHook maps to a FrameEvent and forwards synchronously. The sink sits on the heap and is
 * owned by the JavaScript function wrapping the callback.
 */
#include "platform/cef/webprocess/frame_hooks.h"

#include <utility>

namespace cef_webprocess {
namespace {

// Only the engine's own page transitions count: a page may dispatch events of
// these names itself, and must not release (or restore) its context that way.
// isTrusted is an own, unforgeable property of every event.
constexpr char kListeners[] =
    "(function(hook) {"
    "  addEventListener('pagehide', function(e) { if (e.isTrusted) hook('hidden', ''); });"
    "  addEventListener('pageshow', function(e) {"
    "    if (e.isTrusted && e.persisted) hook('shown', '');"
    "  });"
    "  addEventListener('error', function(e) {"
    "    if (!(e instanceof ErrorEvent)) return;"
    "    var stack = '';"
    "    try { stack = e.error && e.error.stack ? String(e.error.stack) : ''; } catch (x) {}"
    "    hook('error', String(e.message), stack);"
    "  });"
    "})";

std::string StringArgument(GPtrArray* arguments, guint index) {
  // The pagehide and pageshow listeners pass two arguments, so index 2 (the stack) with len 2
  // gives an empty string.
  if (!arguments || index >= arguments->len)
    return std::string();
  auto* value = static_cast<JSCValue*>(g_ptr_array_index(arguments, index));
  // Other types are not converted, since converting an object could run script.
  if (!jsc_value_is_string(value))
    return std::string();
  char* text = jsc_value_to_string(value);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void OnHook(GPtrArray* arguments, gpointer data) {
  const std::string kind = StringArgument(arguments, 0);
  const std::string detail = StringArgument(arguments, 1);
  const std::string stack = StringArgument(arguments, 2);
  // Borrowed reference, so it is not released here.
  JSCContext* document = jsc_context_get_current();
  auto* sink = static_cast<FrameEventSink*>(data);
  if (kind == "hidden")
    (*sink)(document, FrameEvent::kHidden, detail, stack);
  else if (kind == "shown")
    (*sink)(document, FrameEvent::kShown, detail, stack);
  else if (kind == "error")
    (*sink)(document, FrameEvent::kError, detail, stack);
}

// Runs when the engine destroys the hook function.
void DeleteSink(gpointer data) {
  delete static_cast<FrameEventSink*>(data);
}

}  // namespace

void InstallFrameHooks(JSCContext* document, FrameEventSink sink) {
  JSCValue* install = jsc_context_evaluate(document, kListeners, -1);
  JSCValue* hook =
      jsc_value_new_function_variadic(document, nullptr, G_CALLBACK(OnHook),
                                      new FrameEventSink(std::move(sink)), DeleteSink, G_TYPE_NONE);
  // Not a function if the evaluation threw; the listeners are then not installed.
  if (jsc_value_is_function(install)) {
    JSCValue* result = jsc_value_function_call(install, JSC_TYPE_VALUE, hook, G_TYPE_NONE);
    g_object_unref(result);
  }
  // Keeps an exception from the two calls above from staying pending in the document's context.
  jsc_context_clear_exception(document);
  // Drops only this reference; the installed listeners' closures keep the hook alive.
  g_object_unref(hook);
  g_object_unref(install);
}

}  // namespace cef_webprocess
