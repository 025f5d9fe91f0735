/*
 * Holds the process-wide configuration values and fills them from one JSON file. The path comes
 * from the executable's folder unless a test has set another, and ParseHelperConfig turns the text
 * into a HelperConfig whose members are copied into the globals. The globals have no lock of their
 * own: a reader must call initConfig first, as getUa does, and then sees the finished load.
 */
#include "src/common/util/config.h"

#include <fstream>
#include <mutex>
#include <sstream>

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
// True holds only until a file parses; a parsed file without the key sets it to false.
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void LoadConfig() {
  std::string path =
      g_config_file_for_testing.empty() ? ConfigFilePath(GetExePath()) : g_config_file_for_testing;
  // A file that cannot be opened reads as empty text, which fails to parse, so the other globals
  // keep their initial values. The raw text is stored even when it does not parse.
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
  // Set after a failed parse too, so it tells that loading was tried, not that it succeeded.
  g_initConfig = true;
}

}  // namespace

std::string ConfigFilePath(const std::string& exe_dir) {
  // From "/A.app/Contents/Frameworks/Helper.app/Contents/MacOS", four levels up is
  // "/A.app/Contents", the outer bundle's folder.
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
