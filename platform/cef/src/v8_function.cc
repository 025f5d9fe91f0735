#include <string>

#include "platform/cef/src/v8_impl.h"

namespace cef_internal {
namespace {

struct FunctionData {
  CefRefPtr<CefV8Handler> handler;
  CefString name;
};

void FreeFunctionData(gpointer data) {
  delete static_cast<FunctionData*>(data);
}

// The engine's native functions do not see their receiver, so the page gets
// a small script function that passes its receiver as the native one's first
// argument (spreading the arguments costs far less than reading an arguments
// object from native code). It is not strict: a plain call passes the global
// object, and a primitive receiver arrives boxed. Object.defineProperty is
// taken when the context makes its first function, before page scripts run.
constexpr char kWrapperFactory[] =
    "(function (define) {"
    "  return function (native, name) {"
    "    var f = function () { return native(this, ...arguments); };"
    "    define(f, 'name', {__proto__: null, value: name});"
    "    return f;"
    "  };"
    "})(Object.defineProperty)";

// Entry of every bound native function. The engine names the running
// context; a call into a released one reaches no handler.
JSCValue* Invoke(GPtrArray* args, gpointer user_data) {
  JSCContext* js = jsc_context_get_current();
  auto* data = static_cast<FunctionData*>(user_data);
  CefRefPtr<V8ContextImpl> context = V8ContextImpl::FromJS(js);
  if (!context)
    return jsc_value_new_undefined(js);
  if (args->len == 0)
    return jsc_value_new_undefined(js);
  ContextScope scope(context.get());
  JSCValue* receiver = static_cast<JSCValue*>(args->pdata[0]);
  CefV8ValueList arguments;
  arguments.reserve(args->len - 1);
  for (guint i = 1; i < args->len; ++i)
    arguments.push_back(V8ValueImpl::Wrap(context, static_cast<JSCValue*>(args->pdata[i])));
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  if (!data->handler->Execute(data->name, V8ValueImpl::Wrap(context, receiver), arguments, retval,
                              exception)) {
    return jsc_value_new_undefined(js);
  }
  if (!exception.empty()) {
    jsc_context_throw(js, exception.c_str());
    return jsc_value_new_undefined(js);
  }
  if (retval && retval->IsValid())
    return V8ValueImpl::Unwrap(retval)->ToJS(js);
  return jsc_value_new_undefined(js);
}

}  // namespace

JSCValue* NewNativeFunction(V8ContextImpl* context,
                            const std::string& name,
                            CefRefPtr<CefV8Handler> handler) {
  JSCValue* factory = context->LayerFunction(kWrapperFactory);
  if (!factory)
    return nullptr;
  auto* data = new FunctionData{handler, name};
  JSCValue* native = jsc_value_new_function_variadic(
      context->js(), name.c_str(), G_CALLBACK(Invoke), data, FreeFunctionData, JSC_TYPE_VALUE);
  JSCValue* label = jsc_value_new_string(context->js(), name.c_str());
  JSCValue* parameters[] = {native, label};
  JSCValue* wrapper = jsc_value_function_callv(factory, 2, parameters);
  g_object_unref(label);
  g_object_unref(native);
  return wrapper;
}

}  // namespace cef_internal
