/*
 * Wraps a JSCContext as a CEF script context and tracks which context is current. Construction
 * registers the wrapper under its engine context; Invalidate unregisters it, after which lookups
 * and operations give null or false. Enter and Exit share one stack with ContextScope, and
 * CurrentContext reads its top before asking the engine what is running. Registry and stack have
 * no lock, so they belong to the renderer thread.
 */
#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cef/src/renderer_thread.h"
#include "platform/cef/src/v8_impl.h"

namespace cef_internal {
namespace {

// Renderer-thread state: valid contexts by engine context, and the stack of
// current contexts (entered, or running a native call).
std::unordered_map<JSCContext*, V8ContextImpl*>& Registry() {
  // Never freed, so it outlives static destruction. The pointers hold no reference, so a context
  // must leave the map before it dies.
  static auto* registry = new std::unordered_map<JSCContext*, V8ContextImpl*>();
  return *registry;
}

// Entries hold references, so a context stays alive while it is on the stack.
std::vector<CefRefPtr<V8ContextImpl>>& Stack() {
  static auto* stack = new std::vector<CefRefPtr<V8ContextImpl>>();
  return *stack;
}

constexpr char kApply[] = "(function (f, t, a) { return f.apply(t, a); })";

}  // namespace

// Registering replaces an earlier wrapper of the same engine context: the newest one wins.
V8ContextImpl::V8ContextImpl(JSCContext* js,
                             CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame)
    : js_(JSC_CONTEXT(g_object_ref(js))), browser_(browser), frame_(frame) {
  Registry()[js_] = this;
}

V8ContextImpl::~V8ContextImpl() {
  // The registry has no lock, so it is touched on the renderer thread alone.
  if (OnRendererThread())
    Invalidate();
  JSCContext* js = js_;
  // The closure may run after this object is gone, so it gets the pointers themselves and not
  // this.
  std::map<const char*, JSCValue*> functions = std::move(layer_functions_);
  ReleaseOnRendererThread([js, functions]() {
    for (const auto& function : functions)
      g_object_unref(function.second);
    g_object_unref(js);
  });
}

CefRefPtr<V8ContextImpl> V8ContextImpl::FromJS(JSCContext* js) {
  auto it = Registry().find(js);
  return it == Registry().end() ? nullptr : it->second;
}

V8ContextImpl* V8ContextImpl::Unwrap(CefRefPtr<CefV8Context> context) {
  return static_cast<V8ContextImpl*>(context.get());
}

void V8ContextImpl::Invalidate() {
  if (!IsValid())
    return;
  valid_.store(false, std::memory_order_release);
  // A newer wrapper may have taken over the entry: if A and then B were built over one engine
  // context, invalidating A must leave B registered.
  auto it = Registry().find(js_);
  if (it != Registry().end() && it->second == this)
    Registry().erase(it);
  browser_ = nullptr;
  frame_ = nullptr;
  // The cached global holds a reference back to this context; dropping it breaks the cycle that
  // would keep both alive.
  global_ = nullptr;
}

JSCValue* V8ContextImpl::CallWithReceiver(JSCValue* function,
                                          JSCValue* receiver,
                                          GPtrArray* arguments) {
  // The helper turns (f, t, [1, 2]) into f.apply(t, [1, 2]). Null with no exception pending means
  // the helper itself could not be made.
  JSCValue* apply = LayerFunction(kApply);
  if (!apply)
    return nullptr;
  JSCValue* list = jsc_value_new_array_from_garray(js_, arguments);
  JSCValue* parameters[] = {function, receiver, list};
  JSCValue* result = jsc_value_function_callv(apply, 3, parameters);
  g_object_unref(list);
  return result;
}

// The cache compares the address of source, not its text, so callers must pass the same constant
// each time. The returned pointer is borrowed from the cache, and a failure is not cached, so the
// next call evaluates again.
JSCValue* V8ContextImpl::LayerFunction(const char* source) {
  auto it = layer_functions_.find(source);
  if (it != layer_functions_.end())
    return it->second;
  JSCValue* function = jsc_context_evaluate_with_source_uri(js_, source, -1, kLayerScriptUri, 1);
  if (!function || !jsc_value_is_function(function)) {
    jsc_context_clear_exception(js_);
    if (function)
      g_object_unref(function);
    return nullptr;
  }
  layer_functions_[source] = function;
  return function;
}

CefRefPtr<CefBrowser> V8ContextImpl::GetBrowser() {
  return IsValid() ? browser_ : nullptr;
}

CefRefPtr<CefFrame> V8ContextImpl::GetFrame() {
  return IsValid() ? frame_ : nullptr;
}

CefRefPtr<CefV8Value> V8ContextImpl::GetGlobal() {
  if (!IsValid())
    return nullptr;
  if (!global_)
    global_ = V8ValueImpl::Adopt(this, jsc_context_get_global_object(js_));
  return global_;
}

bool V8ContextImpl::Enter() {
  if (!IsValid() || !OnRendererThread())
    return false;
  Stack().push_back(this);
  return true;
}

// Exits must mirror enters: after A and then B entered, A's Exit returns false until B has left.
// Validity is not checked, so a context released meanwhile can still be popped.
bool V8ContextImpl::Exit() {
  if (Stack().empty() || Stack().back().get() != this)
    return false;
  Stack().pop_back();
  return true;
}

// A released context is never the same as the document that replaced it,
// even where the engine reuses its context object.
bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) {
  if (!that)
    return false;
  V8ContextImpl* other = Unwrap(that);
  return other == this || (other->js_ == js_ && IsValid() && other->IsValid());
}

bool V8ContextImpl::Eval(const CefString& code,
                         const CefString& script_url,
                         int start_line,
                         CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  retval = nullptr;
  exception = nullptr;
  if (!IsValid() || !OnRendererThread()) {
    exception = MakeException("the context is released");
    return false;
  }
  // Makes this context current for native calls from the script, and holds a reference to it until
  // the evaluation is over.
  ContextScope scope(this);
  JSCValue* result =
      jsc_context_evaluate_with_source_uri(js_, code.c_str(), static_cast<gssize>(code.length()),
                                           script_url.empty() ? nullptr : script_url.c_str(),
                                           static_cast<guint>(std::max(start_line, 1)));
  // Taking the exception also clears it, so the next operation does not see it. It wins over any
  // result.
  exception = TakeException(js_);
  if (exception) {
    if (result)
      g_object_unref(result);
    return false;
  }
  retval = V8ValueImpl::Adopt(this, result);
  return true;
}

ContextScope::ContextScope(V8ContextImpl* context) {
  Stack().push_back(context);
}

// Pops whatever is on top, so an Enter made inside the scope needs its Exit before the scope ends.
ContextScope::~ContextScope() {
  Stack().pop_back();
}

V8ContextImpl* CurrentContext() {
  if (!Stack().empty())
    return Stack().back().get();
  JSCContext* running = jsc_context_get_current();
  return running ? V8ContextImpl::FromJS(running).get() : nullptr;
}

}  // namespace cef_internal

using cef_internal::CurrentContext;
using cef_internal::OnRendererThread;
using cef_internal::V8ContextImpl;

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  if (!OnRendererThread())
    return nullptr;
  V8ContextImpl* context = CurrentContext();
  return context && context->IsValid() ? context : nullptr;
}

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  if (!OnRendererThread())
    return nullptr;
  // Searched from the bottom, so the outermost valid context wins: with released A below B and C,
  // the answer is B.
  auto& stack = cef_internal::Stack();
  for (const auto& context : stack) {
    if (context->IsValid())
      return context;
  }
  return GetCurrentContext();
}

bool CefV8Context::InContext() {
  return GetCurrentContext() != nullptr;
}
