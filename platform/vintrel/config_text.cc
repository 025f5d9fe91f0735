/*
 * Reads the JSON texts that callers hand in and refuses those that do not parse as an object. The
 * three public functions share that parse but differ on members: "enable" must be present, whereas
 * the face members may be missing and then stay empty.
 */
#include "platform/vintrel/config_text.h"

#include <rapidjson/document.h>

#include "platform/json/bounded_json.h"

namespace vintrel {

namespace {

std::optional<rapidjson::Document> ParseObject(const std::string& text) {
  rapidjson::Document document;
  if (!bounded_json::Parse(&document, text) || !document.IsObject())
    return std::nullopt;
  return document;
}

// False when `key` is present but not a string.
bool ReadString(const rapidjson::Document& document, const char* key, std::string* out) {
  const auto member = document.FindMember(key);
  if (member == document.MemberEnd())
    return true;
  if (!member->value.IsString())
    return false;
  out->assign(member->value.GetString(), member->value.GetStringLength());
  return true;
}

}  // namespace

bool IsJsonObject(const std::string& text) {
  return ParseObject(text).has_value();
}

// An empty result differs from false: {"enable":false} gives false, while {"enable":0} or {} gives
// nothing.
std::optional<bool> ParseEnable(const std::string& text) {
  const auto document = ParseObject(text);
  if (!document)
    return std::nullopt;
  const auto member = document->FindMember("enable");
  if (member == document->MemberEnd() || !member->value.IsBool())
    return std::nullopt;
  return member->value.GetBool();
}

// {"vendor":"a"} gives that vendor and an empty cache path; {"vendor":5} gives nothing at all.
std::optional<FaceConfig> ParseFaceConfig(const std::string& text) {
  const auto document = ParseObject(text);
  FaceConfig config;
  if (!document || !ReadString(*document, "vendor", &config.vendor) ||
      !ReadString(*document, "sticker_cache_path", &config.sticker_cache_path))
    return std::nullopt;
  return config;
}

}  // namespace vintrel
