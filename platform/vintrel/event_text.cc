/*
 * Builds the JSON texts passed to callbacks, using a small chained builder over a RapidJSON
 * writer. Each function creates a temporary builder, adds members in the order they should appear,
 * and takes the finished text as its own string. Log texts additionally nest their message in an
 * inner object and repeat the level as a prefix.
 */
#include "platform/vintrel/event_text.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/vintrel/vintrel.h"

namespace vintrel {

namespace {

// One flat JSON object, written member by member.
class JsonObject {
 public:
  JsonObject() : writer_(buffer_) { writer_.StartObject(); }

  JsonObject& Add(const char* key, const std::string& value) {
    writer_.Key(key);
    writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return *this;
  }
  JsonObject& Add(const char* key, int value) {
    writer_.Key(key);
    writer_.Int(value);
    return *this;
  }
  // Has its own name because a bool overload of Add would win over std::string for a plain C
  // string, turning texts into true.
  JsonObject& AddBool(const char* key, bool value) {
    writer_.Key(key);
    writer_.Bool(value);
    return *this;
  }
  JsonObject& AddObject(const char* key, const char* inner_key, const std::string& value) {
    writer_.Key(key);
    writer_.StartObject();
    Add(inner_key, value);
    writer_.EndObject();
    return *this;
  }

  // Closes the object, so it must be the last call and made once. The copy outlives the buffer,
  // which goes with the builder.
  std::string Text() {
    writer_.EndObject();
    return std::string(buffer_.GetString(), buffer_.GetSize());
  }

 private:
  // Declared before writer_, which is constructed on top of it.
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

const char* LevelName(int level) {
  switch (level) {
    case VINTREL_LOG_DEBUG:
      return "debug";
    case VINTREL_LOG_INFO:
      return "info";
    case VINTREL_LOG_WARN:
      return "warn";
    default:
      return "error";
  }
}

}  // namespace

std::string TypeEvent(const char* type) {
  return JsonObject().Add("type", type).Text();
}

std::string RoomStartEvent(const std::string& room) {
  return JsonObject().Add("type", VINTREL_ROOM_START_SUCCESS).Add("room", room).Text();
}

std::string DeviceEvent(const char* device, bool enable) {
  return JsonObject()
      .Add("type", "DEVICE_STATE")
      .Add("device", device)
      .AddBool("enable", enable)
      .Text();
}

std::string NetworkQualityEvent(int quality, int rtt_ms) {
  return JsonObject()
      .Add("type", "NETWORK_QUALITY")
      .Add("quality", quality)
      .Add("rtt", rtt_ms)
      .Text();
}

std::string FaceDetectData(const std::string& vendor, int faces) {
  return JsonObject().Add("vendor", vendor).Add("faces", faces).Text();
}

// For VINTREL_LOG_WARN and the line "slow" the text is
// {"level":"warn","data":{"msg":"[warn]:slow"}}.
std::string LogText(int level, const std::string& line) {
  const std::string name = LevelName(level);
  return JsonObject().Add("level", name).AddObject("data", "msg", "[" + name + "]:" + line).Text();
}

}  // namespace vintrel
