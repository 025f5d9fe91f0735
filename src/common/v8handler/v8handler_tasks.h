#ifndef SRC_COMMON_V8HANDLER_V8HANDLER_TASKS_H_
#define SRC_COMMON_V8HANDLER_V8HANDLER_TASKS_H_

#include <functional>
#include <string>

#include "include/cef_v8.h"

// Runners for answers that reach the page later: bind one with its arguments
// into a closure and post it to TID_RENDERER. Each does nothing when the
// context was released or the function is gone or is no function.

// Calls function(arguments...) inside context, without a receiver.
void runOnMain(CefRefPtr<CefV8Context> context,
               CefRefPtr<CefV8Value> function,
               CefV8ValueList arguments);
// Calls function(text) inside context; text is UTF-8.
void runOnMain2(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function, std::string text);
void runOnMain3(std::function<void()> work);

// Posts runOnMain with the arguments to the renderer thread.
void PostPageCall(CefRefPtr<CefV8Context> context,
                  CefRefPtr<CefV8Value> function,
                  CefV8ValueList arguments);

// Enters context, calls function(build_arguments()...) without a receiver
// and exits; the arguments are built inside the context, since objects and
// array buffers need one. Answers the function's result, or null when nothing
// ran (no valid context or function) or it threw.
CefRefPtr<CefV8Value> CallInContext(CefRefPtr<CefV8Context> context,
                                    CefRefPtr<CefV8Value> function,
                                    const std::function<CefV8ValueList()>& build_arguments);
// The same with arguments made beforehand.
CefRefPtr<CefV8Value> CallInContext(CefRefPtr<CefV8Context> context,
                                    CefRefPtr<CefV8Value> function,
                                    const CefV8ValueList& arguments);

#endif  // SRC_COMMON_V8HANDLER_V8HANDLER_TASKS_H_
