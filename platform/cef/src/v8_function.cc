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

// Entry of every bound native function. The engine names the running
// context; a call into a released one reaches no handler.
JSCValue* Invoke(GPtrArray* args, gpointer user_data) {
  JSCContext* js = jsc_context_get_current();
  auto* data = static_cast<FunctionData*>(user_data);
  CefRefPtr<V8ContextImpl> context = V8ContextImpl::FromJS(js);
  if (!context)
    return jsc_value_new_undefined(js);
  ContextScope scope(context.get());
  CefV8ValueList arguments;
  arguments.reserve(args->len);
  for (guint i = 0; i < args->len; ++i)
    arguments.push_back(V8ValueImpl::Wrap(context, static_cast<JSCValue*>(args->pdata[i])));
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  // The engine's native functions do not see their receiver; the global
  // object stands in for it.
  if (!data->handler->Execute(data->name, context->GetGlobal(), arguments, retval, exception))
    return jsc_value_new_undefined(js);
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
  auto* data = new FunctionData{handler, name};
  return jsc_value_new_function_variadic(context->js(), name.c_str(), G_CALLBACK(Invoke), data,
                                         FreeFunctionData, JSC_TYPE_VALUE);
}

}  // namespace cef_internal
