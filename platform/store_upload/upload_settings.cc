#include "platform/store_upload/upload_settings.h"

#include <cstdlib>

#if !defined(QUORVAT_STORE_UPLOAD_URL) || !defined(QUORVAT_STORE_UPLOAD_TOKEN) || \
    !defined(QUORVAT_STORE_DOWNLOAD_BASE)
#error "the object-storage build settings are missing"
#endif

namespace store_upload {
namespace {

constexpr long kConnectMs = 10000;
constexpr long kStallSeconds = 30;

std::string FromEnvironment(const char* name, const std::string& fallback) {
  const char* value = getenv(name);
  return value && *value ? std::string(value) : fallback;
}

long PositiveFromEnvironment(const char* name, long fallback) {
  const char* value = getenv(name);
  if (!value || !*value)
    return fallback;
  char* end = nullptr;
  long number = strtol(value, &end, 10);
  return *end == '\0' && number > 0 ? number : fallback;
}

}  // namespace

UploadSettings CurrentUploadSettings() {
  UploadSettings settings;
  settings.upload_url = FromEnvironment("QUORVAT_STORE_UPLOAD_URL", QUORVAT_STORE_UPLOAD_URL);
  settings.token = FromEnvironment("QUORVAT_STORE_UPLOAD_TOKEN", QUORVAT_STORE_UPLOAD_TOKEN);
  settings.download_base =
      FromEnvironment("QUORVAT_STORE_DOWNLOAD_BASE", QUORVAT_STORE_DOWNLOAD_BASE);
  settings.ca_file = FromEnvironment("QUORVAT_STORE_CA_FILE", "");
  settings.limits.connect_ms = kConnectMs;
  settings.limits.stall_seconds =
      PositiveFromEnvironment("QUORVAT_STORE_STALL_SECONDS", kStallSeconds);
  return settings;
}

}  // namespace store_upload
