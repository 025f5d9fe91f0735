/*
 * Reads CEF-parsed JSON event texts and reduces each to what a caller needs: a name with its data,
 * or a yes or no. Both public functions go through ParseObject, so malformed JSON and a top level
 * that is not an object end as false. Nothing is kept between calls.
 */
#include "src/common/media/vintrel_event_parse.h"

#include "include/cef_parser.h"
#include "include/cef_values.h"

namespace {

constexpr char kFirstFrameTag[] = "[info]:qv_fp|";
constexpr char kFaceDetectTag[] = "[info]:face_detect|";
constexpr char kCoreDestroyed[] = "CORE_DESTROY_SUCCESS";

CefRefPtr<CefDictionaryValue> ParseObject(const std::string& text) {
  CefRefPtr<CefValue> value = CefParseJSON(text, JSON_PARSER_ALLOW_TRAILING_COMMAS);
  if (!value || value->GetType() != VTYPE_DICTIONARY)
    return nullptr;
  return value->GetDictionary();
}

std::string StringMember(CefRefPtr<CefDictionaryValue> object, const char* key) {
  // A missing key has the type VTYPE_INVALID, so it reads as empty just like a value of another
  // type.
  if (object->GetType(key) != VTYPE_STRING)
    return std::string();
  return object->GetString(key).ToString();
}

ForwardedEvent SplitMessage(const std::string& msg) {
  const size_t colon = msg.find(':');
  const size_t bar = msg.find('|');
  const size_t name_begin = colon == std::string::npos ? 0 : colon + 1;
  // A bar in front of the colon does not end the name: "a|b:c" gives the name "c" and the data
  // "b:c", while "[info]:qv_fp|12" gives "qv_fp" and "12".
  const bool bar_ends_name =
      bar != std::string::npos && (colon == std::string::npos || bar > colon);
  const size_t name_end = bar_ends_name ? bar : msg.size();
  ForwardedEvent event;
  event.name = msg.substr(name_begin, name_end - name_begin);
  event.data = bar == std::string::npos ? msg : msg.substr(bar + 1);
  return event;
}

}  // namespace

bool ParseTaggedLogLine(const std::string& text, ForwardedEvent* event) {
  // The plain text search comes first, so that untagged lines cost no JSON parse.
  if (text.find(kFirstFrameTag) == std::string::npos &&
      text.find(kFaceDetectTag) == std::string::npos)
    return false;
  CefRefPtr<CefDictionaryValue> object = ParseObject(text);
  if (!object || object->GetType("data") != VTYPE_DICTIONARY)
    return false;
  *event = SplitMessage(StringMember(object->GetDictionary("data"), "msg"));
  return true;
}

bool IsCoreDestroyEvent(const std::string& text) {
  CefRefPtr<CefDictionaryValue> object = ParseObject(text);
  return object && StringMember(object, "type") == kCoreDestroyed;
}
