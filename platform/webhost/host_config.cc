/*
 * Reads config.json from the current Resources folder and derives the browser's folders from it.
 * CurrentHostConfig asks the host settings for the folder, parses the file on first use and then
 * serves copies from a map guarded by a mutex; the two folder functions build on its ua value.
 */
#include "platform/webhost/host_config.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/webhost/host_settings.h"
#include "src/common/util/config_file.h"

namespace webhost {
namespace {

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
  util::HelperConfig file;
  // The raw text is already stored at this point, so it is kept even when parsing fails and the
  // other fields stay empty.
  if (!util::ParseHelperConfig(text, &file))
    return config;
  config.version = file.version;
  config.channel_id = file.channel_id;
  config.app_id = file.app_id;
  config.url = file.url;
  config.advice_url = file.advice_url;
  config.update_host = file.update_host;
  config.face_vendor = file.face_vendor;
  config.mid = file.mid;
  config.ua = file.ua;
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
  // A file that could not be read is remembered as an empty configuration, so it is not tried
  // again for this folder.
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
