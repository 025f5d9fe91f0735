#ifndef SRC_COMMON_V8HANDLER_V8HANDLER_ARGS_H_
#define SRC_COMMON_V8HANDLER_V8HANDLER_ARGS_H_

#include <cstddef>
#include <string>

#include "include/cef_v8.h"

// Reading the page's arguments: one that was not passed reads as undefined,
// so no member ever reads past the list.
inline CefRefPtr<CefV8Value> Arg(const CefV8ValueList& arguments, size_t index) {
  if (index < arguments.size() && arguments[index])
    return arguments[index];
  return CefV8Value::CreateUndefined();
}

// The argument's string value as UTF-8 ("" for anything but a string).
inline std::string ArgText(const CefV8ValueList& arguments, size_t index) {
  return Arg(arguments, index)->GetStringValue().ToString();
}

// The argument's integer value (0 for anything but an int).
inline int ArgInt(const CefV8ValueList& arguments, size_t index) {
  return Arg(arguments, index)->GetIntValue();
}

inline bool ArgIsFunction(const CefV8ValueList& arguments, size_t index) {
  return Arg(arguments, index)->IsFunction();
}

#endif  // SRC_COMMON_V8HANDLER_V8HANDLER_ARGS_H_
