#include "src/common/util/config_file.h"

#include <rapidjson/document.h>

#include "platform/json/bounded_json.h"
#include "src/common/util/folder_name.h"

namespace util {
namespace {

constexpr unsigned kParseFlags =
    rapidjson::kParseTrailingCommasFlag | rapidjson::kParseValidateEncodingFlag;

// The last member of that name, as a JSON reader that keeps the last of
// repeated keys would see it.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
  // RapidJSON keeps repeated keys and its own lookup returns the first, so the scan runs to the
  // end: {"mid":"a","mid":"b"} yields "b".
  const rapidjson::Value* found = nullptr;
  for (const auto& member : object.GetObject()) {
    if (member.name == key)
      found = &member.value;
  }
  return found;
}

std::string GetString(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = Member(object, key);
  // The explicit length keeps characters behind an embedded NUL, which PlainFolderName relies on
  // to notice one.
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                    : std::string();
}

bool GetBool(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = Member(object, key);
  return value && value->IsBool() && value->GetBool();
}

int GetInt(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = Member(object, key);
  // IsInt refuses 1.5 and 3000000000 alike, so both read as 0.
  return value && value->IsInt() ? value->GetInt() : 0;
}

}  // namespace

bool ParseHelperConfig(const std::string& text, HelperConfig* config) {
  rapidjson::Document document;
  if (!bounded_json::Parse<kParseFlags>(&document, text) || !document.IsObject())
    return false;
  config->version = GetString(document, "version");
  config->channel_id = GetString(document, "ChannelID");
  config->url = GetString(document, "url");
  config->backup_url = GetString(document, "backupUrl");
  config->advice_url = GetString(document, "adviceURL");
  config->advice_url2 = GetString(document, "adviceURL2");
  config->update_host = GetString(document, "UpdateHost");
  config->debug = GetBool(document, "debug");
  config->chinese = GetBool(document, "Chinese");
  config->app = GetString(document, "app");
  config->face_vendor = GetString(document, "faceVendor");
  config->mid = GetString(document, "mid");
  config->ua = PlainFolderName(GetString(document, "ua"));
  config->ignore_proxy = GetBool(document, "ignoreProxy");
  config->key_prefix = GetString(document, "keyPrefix");
  config->app_id = GetString(document, "appId");
  config->page_height = GetInt(document, "pageHeight");
  config->page_width = GetInt(document, "pageWidth");
  return true;
}

}  // namespace util
