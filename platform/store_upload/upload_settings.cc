#include "platform/store_upload/upload_settings.h"

#include "platform/net/environment_setting.h"

#if !defined(QUORVAT_STORE_UPLOAD_URL) || !defined(QUORVAT_STORE_UPLOAD_TOKEN) || \
    !defined(QUORVAT_STORE_DOWNLOAD_BASE)
#error "the object-storage build settings are missing"
#endif

namespace store_upload {
namespace {

constexpr long kConnectMs = 10000;
constexpr long kStallSeconds = 30;

}  // namespace

UploadSettings CurrentUploadSettings() {
  UploadSettings settings;
  settings.upload_url = net::TextSetting("QUORVAT_STORE_UPLOAD_URL", QUORVAT_STORE_UPLOAD_URL);
  settings.token = net::TextSetting("QUORVAT_STORE_UPLOAD_TOKEN", QUORVAT_STORE_UPLOAD_TOKEN);
  settings.download_base =
      net::TextSetting("QUORVAT_STORE_DOWNLOAD_BASE", QUORVAT_STORE_DOWNLOAD_BASE);
  settings.ca_file = net::TextSetting("QUORVAT_STORE_CA_FILE", "");
  settings.limits.connect_ms = kConnectMs;
  settings.limits.stall_seconds =
      net::PositiveSetting("QUORVAT_STORE_STALL_SECONDS", kStallSeconds);
  return settings;
}

}  // namespace store_upload
