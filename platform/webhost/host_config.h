#ifndef PLATFORM_WEBHOST_HOST_CONFIG_H_
#define PLATFORM_WEBHOST_HOST_CONFIG_H_

#include <string>

namespace webhost {

// The values of the bundle's Resources/config.json that the browser host
// uses, read as the helper reads them (util::ParseHelperConfig). A missing or
// unreadable file, text that is not a JSON object, or a key of another type
// gives empty texts.
struct HostConfig {
  std::string text;  // the whole file, handed to the renderer as read
  std::string version;
  std::string channel_id;   // "ChannelID"
  std::string app_id;       // "appId"
  std::string url;          // the classroom address
  std::string advice_url;   // "adviceURL"
  std::string update_host;  // "UpdateHost"
  std::string face_vendor;  // "faceVendor"
  std::string mid;          // machine-id override
  std::string ua;           // user-agent token, names the data folder; a plain folder name
};

HostConfig ParseHostConfig(const std::string& text);

// The configuration of the current Resources folder, read once per folder.
HostConfig CurrentHostConfig();

// The browser's data folder: data home + "/" + ua + "/Partitions/quorva",
// without a trailing "/". The helper keeps its downloads in "download/" below.
std::string BrowserDataFolder();
std::string DownloadFolder();

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_HOST_CONFIG_H_
