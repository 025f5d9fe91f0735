#include "platform/webhost/host_config.h"

#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/webhost/host_settings.h"

namespace webhost {
namespace {

std::string StringMember(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString())
    return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

}  // namespace

HostConfig ParseHostConfig(const std::string& text) {
  HostConfig config;
  config.text = text;
  rapidjson::Document document;
  document.Parse<rapidjson::kParseTrailingCommasFlag>(text.c_str(), text.size());
  if (document.HasParseError() || !document.IsObject())
    return config;
  config.version = StringMember(document, "version");
  config.channel_id = StringMember(document, "ChannelID");
  config.app_id = StringMember(document, "appId");
  config.url = StringMember(document, "url");
  config.advice_url = StringMember(document, "adviceURL");
  config.face_vendor = StringMember(document, "faceVendor");
  config.mid = StringMember(document, "mid");
  config.ua = StringMember(document, "ua");
  return config;
}

HostConfig CurrentHostConfig() {
  static std::mutex mutex;
  static std::map<std::string, HostConfig> by_folder;
  const std::string folder = CurrentHostSettings().resources_dir;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = by_folder.find(folder);
  if (it != by_folder.end())
    return it->second;
  std::string text;
  HostConfig config;
  if (ReadWholeFile(folder + "/config.json", &text))
    config = ParseHostConfig(text);
  by_folder[folder] = config;
  return config;
}

std::string BrowserDataFolder() {
  return CurrentHostSettings().data_home + "/" + CurrentHostConfig().ua + "/Partitions/quorva";
}

std::string DownloadFolder() {
  return BrowserDataFolder() + "/download/";
}

}  // namespace webhost
