#ifndef SRC_COMMON_V8HANDLER_V8HANDLER_CALLBACKS_H_
#define SRC_COMMON_V8HANDLER_V8HANDLER_CALLBACKS_H_

#include "include/cef_v8.h"

// Browser-process notices handed to the page-level callbacks, inside
// g_mainContext; nothing happens before a frame has set g_mainContext.
// Renderer thread only.

// The "invokeAdvice" event function, without arguments.
void callAdviceCallback();
// The open-class function with the given arguments.
void callOpenClass(const CefV8ValueList& arguments);
// The network-error function with the text.
void callNetErrorCallback(const CefString& text);
// The general callback with ("openPopupUrl", url).
void callOpenPopupUrl(const CefString& url);

// Calls the stored function with the arguments inside g_mainContext. Answers
// false when g_mainContext is unset (nothing is attempted), true otherwise.
bool CallStoredFunction(CefRefPtr<CefV8Value> function, const CefV8ValueList& arguments);

#endif  // SRC_COMMON_V8HANDLER_V8HANDLER_CALLBACKS_H_
