/*
 * Reads JSON members with their types checked and turns values back into text.
 */
#include "commlib/json_value.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace comm {
namespace {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  // FindMember requires an object and asserts on other types.
  if (!object.IsObject())
    return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

std::string JsonString(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  if (!value || !value->IsString())
    return std::string();
  // Passing the length keeps text that follows an embedded null character.
  return std::string(value->GetString(), value->GetStringLength());
}

int JsonInt(const rapidjson::Value& object, const char* name, int fallback) {
  const rapidjson::Value* value = Member(object, name);
  // IsInt holds only for integers that fit an int, so 3000000000 and 1.5 both give the fallback.
  return value && value->IsInt() ? value->GetInt() : fallback;
}

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace comm
