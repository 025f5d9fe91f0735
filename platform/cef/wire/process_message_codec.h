#ifndef PLATFORM_CEF_WIRE_PROCESS_MESSAGE_CODEC_H_
#define PLATFORM_CEF_WIRE_PROCESS_MESSAGE_CODEC_H_

#include <string>

#include <glib.h>

#include "include/cef_process_message.h"
#include "include/cef_values.h"

// The process-message arguments as they travel between the processes: a
// GVariant of type "av" holding one variant per index. Per value: null "mv"
// (nothing), bool "b", int "i", double "d", string "s", binary "ay", list
// "av", dictionary "a{sv}". Nesting deeper than kMaxDepth is refused.
namespace cef_wire {

constexpr int kMaxDepth = 64;
constexpr char kArgumentsType[] = "av";

// A new floating "av" GVariant (sink it or hand it to a consumer that does).
GVariant* EncodeArguments(CefRefPtr<CefListValue> arguments);
// Fills arguments from an "av" GVariant. On a malformed variant answers false,
// leaves arguments empty and sets error (when given).
bool DecodeArguments(GVariant* variant,
                     CefRefPtr<CefListValue> arguments,
                     std::string* error = nullptr);

// One value: a new floating GVariant of the types above.
GVariant* EncodeValue(CefRefPtr<CefValue> value);
// Null on a malformed variant, with error set.
CefRefPtr<CefValue> DecodeValue(GVariant* variant, std::string* error = nullptr);

// A whole message: name and arguments; null with error on malformed input.
CefRefPtr<CefProcessMessage> DecodeMessage(const std::string& name,
                                           GVariant* arguments,
                                           std::string* error = nullptr);

}  // namespace cef_wire

#endif  // PLATFORM_CEF_WIRE_PROCESS_MESSAGE_CODEC_H_
