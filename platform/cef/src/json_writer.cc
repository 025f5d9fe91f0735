/*
 * Turns a value tree into JSON text by walking it recursively and feeding a rapidjson writer.
 * Write picks the output by type, and the list and dictionary helpers call it for their children.
 * A false from any level ends the walk, and the caller then gets an empty string rather than
 * partial text. The helpers are templates because the plain and pretty writers share no virtual
 * interface.
 */
#include "include/cef_parser.h"

#include <cmath>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

template <typename Writer>
bool Write(CefRefPtr<CefValue> value, cef_json_writer_options_t options, Writer& out);

template <typename Writer>
bool WriteDouble(double d, cef_json_writer_options_t options, Writer& out) {
  // JSON has no form for infinity or NaN, so one such number fails the whole write.
  if (!std::isfinite(d))
    return false;
  // Writes 3.0 as 3 instead of 3.0. The bound is 2^53, below which a double holds every integer
  // exactly and the cast to int64_t cannot overflow.
  if ((options & JSON_WRITER_OMIT_DOUBLE_TYPE_PRESERVATION) && d == std::trunc(d) &&
      std::fabs(d) < 9007199254740992.0) {
    return out.Int64(static_cast<int64_t>(d));
  }
  return out.Double(d);
}

template <typename Writer>
bool WriteList(CefRefPtr<CefListValue> list, cef_json_writer_options_t options, Writer& out) {
  out.StartArray();
  for (size_t i = 0; i < list->GetSize(); ++i) {
    // A skipped element leaves no gap: 1, binary, 2 becomes [1,2], so later indexes shift down.
    if (list->GetType(i) == VTYPE_BINARY && (options & JSON_WRITER_OMIT_BINARY_VALUES))
      continue;
    if (!Write(list->GetValue(i), options, out))
      return false;
  }
  return out.EndArray();
}

template <typename Writer>
bool WriteDictionary(CefRefPtr<CefDictionaryValue> dict,
                     cef_json_writer_options_t options,
                     Writer& out) {
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  out.StartObject();
  for (const CefString& key : keys) {
    // Tested before the key is written, since a key without a value would break the object.
    if (dict->GetType(key) == VTYPE_BINARY && (options & JSON_WRITER_OMIT_BINARY_VALUES))
      continue;
    out.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.length()));
    if (!Write(dict->GetValue(key), options, out))
      return false;
  }
  return out.EndObject();
}

template <typename Writer>
bool Write(CefRefPtr<CefValue> value, cef_json_writer_options_t options, Writer& out) {
  switch (value->GetType()) {
    case VTYPE_NULL:
      return out.Null();
    case VTYPE_BOOL:
      return out.Bool(value->GetBool());
    case VTYPE_INT:
      return out.Int(value->GetInt());
    case VTYPE_DOUBLE:
      return WriteDouble(value->GetDouble(), options, out);
    case VTYPE_STRING: {
      const CefString s = value->GetString();
      return out.String(s.c_str(), static_cast<rapidjson::SizeType>(s.length()));
    }
    case VTYPE_LIST:
      return WriteList(value->GetList(), options, out);
    case VTYPE_DICTIONARY:
      return WriteDictionary(value->GetDictionary(), options, out);
    // Reached by invalid values and by binary ones that were not skipped. The skipping is done by
    // the containers, so a binary root fails even with the omit option.
    default:
      return false;
  }
}

}  // namespace

CefString CefWriteJSON(CefRefPtr<CefValue> node, cef_json_writer_options_t options) {
  if (!node)
    return CefString();
  rapidjson::StringBuffer buffer;
  bool ok;
  if (options & JSON_WRITER_PRETTY_PRINT) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    ok = Write(node, options, writer);
  } else {
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    ok = Write(node, options, writer);
  }
  return ok ? CefString(std::string(buffer.GetString(), buffer.GetSize())) : CefString();
}
