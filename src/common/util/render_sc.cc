/*
 * Carries an event name and one text to the browser process as a log-to-server message. Two of the
 * entry points only prepare the text, one by picking a field out of JSON and one by escaping it,
 * and then end in render_sc, where a null browser drops the report. No state is kept between
 * calls.
 */
#include <cstdio>

#include "include/cef_parser.h"
#include "include/cef_process_message.h"
#include "src/common/util/util.h"
#include "src/common/util/value_def.h"

namespace util {
namespace {

// The text escaped for a JSON string, so that any text gives valid JSON.
std::string EscapeForJson(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"':
        escaped += "\\\"";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      case '\b':
        escaped += "\\b";
        break;
      case '\f':
        escaped += "\\f";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      default:
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, out of this branch; where char is
        // signed they would be negative and compare below 0x20.
        if (static_cast<unsigned char>(c) < 0x20) {
          char code[7];
          std::snprintf(code, sizeof(code), "\\u%04x", static_cast<unsigned>(c));
          escaped += code;
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

}  // namespace

void render_sc(CefRefPtr<CefBrowser> browser, const std::string& name, const std::string& data) {
  if (!browser)
    return;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(MSG_LOG_TO_SERVER);
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  arguments->SetString(process_messages::log_to_server::kEvent, name);
  arguments->SetString(process_messages::log_to_server::kData, data);
  browser->SendProcessMessage(PID_BROWSER, message);
}

void render_sc_cb(CefRefPtr<CefBrowser> browser, const std::string& name, const std::string& json) {
  std::string type;
  CefRefPtr<CefValue> value = CefParseJSON(json, JSON_PARSER_ALLOW_TRAILING_COMMAS);
  // A failed parse gives a null value, so that is tested before the type is asked for.
  if (value && value->GetType() == VTYPE_DICTIONARY) {
    CefRefPtr<CefDictionaryValue> object = value->GetDictionary();
    if (object->GetType("type") == VTYPE_STRING)
      type = object->GetString("type").ToString();
  }
  render_sc(browser, name, type);
}

void render_sc_json(CefRefPtr<CefBrowser> browser,
                    const std::string& name,
                    const std::string& text) {
  render_sc(browser, name, EscapeForJson(text));
}

}  // namespace util
