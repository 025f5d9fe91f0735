#include "src/common/util/config.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include <rapidjson/document.h>

#include "platform/os/os.h"

namespace util {

std::string g_version;
std::string g_channelID;
std::string g_url;
std::string g_backup_url;
std::string g_advice_url;
std::string g_advice_url2;
std::string g_updateHost;
bool g_debug = false;
bool g_chinese = false;
std::string g_app;
std::string g_faceVendor;
std::string g_mid_test;
std::string g_ua;
bool g_ignoreProxy = true;
std::string g_keyPrefix;
std::string g_app_id;
int g_pageHeight = 0;
int g_pageWidth = 0;
std::string g_config;
bool g_initConfig = false;

namespace {

std::once_flag g_config_once;
std::string g_config_file_for_testing;

constexpr unsigned kParseFlags =
    rapidjson::kParseTrailingCommasFlag | rapidjson::kParseValidateEncodingFlag;

// The last member of that name, as a JSON reader that keeps the last of
// repeated keys would see it.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* found = nullptr;
  for (const auto& member : object.GetObject()) {
    if (member.name == key)
      found = &member.value;
  }
  return found;
}

std::string GetString(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = Member(object, key);
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                    : std::string();
}

bool GetBool(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = Member(object, key);
  return value && value->IsBool() && value->GetBool();
}

int GetInt(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = Member(object, key);
  return value && value->IsInt() ? value->GetInt() : 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void LoadConfig() {
  std::string path =
      g_config_file_for_testing.empty() ? ConfigFilePath(GetExePath()) : g_config_file_for_testing;
  g_config = ReadFile(path);
  HelperConfig config;
  if (ParseHelperConfig(g_config, &config)) {
    g_version = config.version;
    g_channelID = config.channel_id;
    g_url = config.url;
    g_backup_url = config.backup_url;
    g_advice_url = config.advice_url;
    g_advice_url2 = config.advice_url2;
    g_updateHost = config.update_host;
    g_debug = config.debug;
    g_chinese = config.chinese;
    g_app = config.app;
    g_faceVendor = config.face_vendor;
    g_mid_test = config.mid;
    g_ua = config.ua;
    g_ignoreProxy = config.ignore_proxy;
    g_keyPrefix = config.key_prefix;
    g_app_id = config.app_id;
    g_pageHeight = config.page_height;
    g_pageWidth = config.page_width;
  }
  g_initConfig = true;
}

}  // namespace

bool ParseHelperConfig(const std::string& text, HelperConfig* config) {
  static const char kBom[] = "\xEF\xBB\xBF";
  size_t start = text.compare(0, 3, kBom) == 0 ? 3 : 0;
  rapidjson::Document document;
  document.Parse<kParseFlags>(text.data() + start, text.size() - start);
  if (document.HasParseError() || !document.IsObject())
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
  config->ua = GetString(document, "ua");
  config->ignore_proxy = GetBool(document, "ignoreProxy");
  config->key_prefix = GetString(document, "keyPrefix");
  config->app_id = GetString(document, "appId");
  config->page_height = GetInt(document, "pageHeight");
  config->page_width = GetInt(document, "pageWidth");
  return true;
}

std::string ConfigFilePath(const std::string& exe_dir) {
  if (exe_dir.find("Helper.app") != std::string::npos)
    return exe_dir + "/../../../../Resources/config.json";
  return exe_dir + "/../Resources/config.json";
}

void initConfig() {
  std::call_once(g_config_once, LoadConfig);
}

void SetConfigFileForTesting(const std::string& path) {
  g_config_file_for_testing = path;
}

std::string getUa() {
  initConfig();
  return g_ua;
}

std::string GetExePath() {
  return os::ModuleDir();
}

}  // namespace util
