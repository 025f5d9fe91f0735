#include "platform/sensors/event_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace sensors_analytics {
namespace {

constexpr char kLib[] = "cpp";
constexpr char kLibVersion[] = "1.0.0";

// Text that is not UTF-8 refuses the event rather than spoil its batch.
using Writer = rapidjson::Writer<rapidjson::StringBuffer,
                                 rapidjson::UTF8<>,
                                 rapidjson::UTF8<>,
                                 rapidjson::CrtAllocator,
                                 rapidjson::kWriteValidateEncodingFlag>;

const char* TextOf(const DllString& text) {
  return text.data ? text.data : "";
}

bool ReadNumber(const char* text, double* number) {
  char* end = nullptr;
  *number = strtod(text, &end);
  return *text && end && *end == '\0' && std::isfinite(*number);
}

bool Valid(const PropertiesInfo& info) {
  return info.count >= 0 && (info.count == 0 || info.entries);
}

bool WriteValue(Writer& writer, const PropertyEntry& entry) {
  switch (entry.type) {
    case kTextProperty:
      return writer.String(TextOf(entry.value));
    case kBoolProperty:
      return writer.Bool(entry.bool_value);
    case kNumberProperty: {
      double number = 0;
      return ReadNumber(TextOf(entry.value), &number) && writer.Double(number);
    }
    default:
      return false;
  }
}

// `skip`: keys written later by the event itself.
bool WriteEntries(Writer& writer, const PropertiesInfo& info, const std::set<std::string>& skip) {
  for (int i = 0; i < info.count; ++i) {
    const PropertyEntry& entry = info.entries[i];
    const char* key = TextOf(entry.key);
    if (!*key || skip.count(key))
      continue;
    if (!writer.Key(key) || !WriteValue(writer, entry))
      return false;
  }
  return true;
}

void WriteLib(Writer& writer) {
  writer.Key("$lib");
  writer.String(kLib);
  writer.Key("$lib_version");
  writer.String(kLibVersion);
}

}  // namespace

bool EventJson(const EventHead& head,
               const PropertiesInfo& properties,
               const PropertiesInfo& common_properties,
               std::string* line) {
  if (!Valid(properties) || !Valid(common_properties))
    return false;
  std::set<std::string> own_keys{"$lib", "$lib_version"};
  for (int i = 0; i < properties.count; ++i)
    own_keys.insert(TextOf(properties.entries[i].key));

  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.StartObject();
  writer.Key("distinct_id");
  if (!writer.String(head.distinct_id.c_str()))
    return false;
  writer.Key("time");
  writer.Int64(head.time_ms);
  writer.Key("type");
  writer.String("track");
  writer.Key("event");
  if (!writer.String(head.event.c_str()))
    return false;
  writer.Key("_track_id");
  writer.Uint(head.track_id);
  writer.Key("lib");
  writer.StartObject();
  WriteLib(writer);
  writer.Key("$lib_method");
  writer.String("code");
  writer.EndObject();
  writer.Key("properties");
  writer.StartObject();
  WriteLib(writer);
  if (!WriteEntries(writer, common_properties, own_keys) ||
      !WriteEntries(writer, properties, {"$lib", "$lib_version"}))
    return false;
  writer.EndObject();
  writer.EndObject();
  line->assign(buffer.GetString(), buffer.GetSize());
  return true;
}

}  // namespace sensors_analytics
