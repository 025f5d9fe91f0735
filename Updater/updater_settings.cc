#include "include/updater_settings.h"

#include <string>

#include "platform/net/environment_setting.h"

#ifndef QUORVAT_QOE_HOST
#error "QUORVAT_QOE_HOST names the quality-event collector's host"
#endif

namespace {

using net::TextSetting;

UpdaterSettings Load() {
  UpdaterSettings settings;
  settings.qoe_url =
      TextSetting("QUORVAT_UPDATER_QOE_URL",
                  std::string("https://") + QUORVAT_QOE_HOST + "/topics/qoe_app_info");
  settings.tls.ca_file = TextSetting("QUORVAT_UPDATER_CA_FILE", "");
  settings.tls.allow_http = TextSetting("QUORVAT_UPDATER_ALLOW_HTTP", "") == "1";
  settings.open_command = TextSetting("QUORVAT_UPDATER_OPEN_COMMAND", "xdg-open");
  settings.max_unpacked_bytes =
      net::PositiveCountSetting("QUORVAT_UPDATER_MAX_UNPACKED_BYTES", settings.max_unpacked_bytes);
  return settings;
}

}  // namespace

const UpdaterSettings& GetUpdaterSettings() {
  static const UpdaterSettings settings = Load();
  return settings;
}
