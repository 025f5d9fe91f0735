/*
 * Calls page functions inside their own context. runOnMain and runOnMain2 both end in the
 * CallInContext that takes a builder, and PostPageCall gets there later through a posted task.
 */
#include "src/common/v8handler/v8handler_tasks.h"

#include <utility>

#include "include/wrapper/cef_closure_task.h"

CefRefPtr<CefV8Value> CallInContext(CefRefPtr<CefV8Context> context,
                                    CefRefPtr<CefV8Value> function,
                                    const std::function<CefV8ValueList()>& build_arguments) {
  if (!context || !context->IsValid() || !function || !function->IsValid() ||
      !function->IsFunction())
    return nullptr;
  if (!context->Enter())
    return nullptr;
  CefRefPtr<CefV8Value> result = function->ExecuteFunction(nullptr, build_arguments());
  // Reached after a throw as well, since ExecuteFunction reports that as null, so each successful
  // Enter gets its Exit.
  context->Exit();
  return result;
}

CefRefPtr<CefV8Value> CallInContext(CefRefPtr<CefV8Context> context,
                                    CefRefPtr<CefV8Value> function,
                                    const CefV8ValueList& arguments) {
  // Capturing by reference is enough, because the builder runs before this call returns.
  return CallInContext(context, function, [&arguments] { return arguments; });
}

void runOnMain(CefRefPtr<CefV8Context> context,
               CefRefPtr<CefV8Value> function,
               CefV8ValueList arguments) {
  CallInContext(context, function, arguments);
}

void runOnMain2(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function, std::string text) {
  if (!context || !context->IsValid())
    return;
  CallInContext(context, function, {CefV8Value::CreateString(text)});
}

void runOnMain3(std::function<void()> work) {
  if (work)
    work();
}

void PostPageCall(CefRefPtr<CefV8Context> context,
                  CefRefPtr<CefV8Value> function,
                  CefV8ValueList arguments) {
  // The bound references keep context and function alive until the task runs; their validity is
  // checked then, not at posting.
  CefPostTask(TID_RENDERER, base::BindOnce(&runOnMain, context, function, std::move(arguments)));
}
