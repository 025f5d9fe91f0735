#ifndef SRC_COMMON_UTIL_CONFIG_H_
#define SRC_COMMON_UTIL_CONFIG_H_

#include <string>

#include "src/common/util/config_file.h"

// The helper's configuration file (config.json in the bundle's Resources
// folder), its data folders, its executable folder and the machine id.
namespace util {

// Where the configuration file lies for an executable folder: four levels up
// inside a "Helper.app" bundle, else one level up.
std::string ConfigFilePath(const std::string& exe_dir);

// The process-wide values, loaded once by initConfig.
extern std::string g_version;
extern std::string g_channelID;
extern std::string g_url;
extern std::string g_backup_url;
extern std::string g_advice_url;
extern std::string g_advice_url2;
extern std::string g_updateHost;
extern bool g_debug;
extern bool g_chinese;
extern std::string g_app;
extern std::string g_faceVendor;
extern std::string g_mid_test;
extern std::string g_ua;
extern bool g_ignoreProxy;
extern std::string g_keyPrefix;
extern std::string g_app_id;
extern int g_pageHeight;
extern int g_pageWidth;
extern std::string g_config;
extern bool g_initConfig;

// Loads the file on the first call in the process; every later call, from
// any thread, waits for that load and does nothing. A failed load counts.
void initConfig();
// For tests only: the file that initConfig reads instead of the bundle's.
// Must be called before the first initConfig.
void SetConfigFileForTesting(const std::string& path);

std::string getUa();
// The folder of the helper module, without a trailing "/".
std::string GetExePath();
// Creates the folder and its missing parents. True only when it created the
// folder; false when something already exists there or creation failed.
bool CreateMultiDirectory(const std::string& path);
// $XDG_DATA_HOME/<ua>/Partitions/quorva/, created when missing.
std::string GetCachePath();
// GetCachePath() + "download/", created when missing.
std::string GetDownloadPath();
// The configuration's "mid" when set, else the machine's Ethernet address as
// lowercase hex (os::MachineId); empty without one.
std::string getMACAddr();

}  // namespace util

#endif  // SRC_COMMON_UTIL_CONFIG_H_
