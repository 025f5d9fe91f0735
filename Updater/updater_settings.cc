/*
 * Collects the updater's settings from environment variables, each with a fallback. They are read
 * at the first GetUpdaterSettings call and then shared, so later changes to the environment have
 * no effect.
 */
#include "include/updater_settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#ifndef QUORVAT_QOE_HOST
#error "QUORVAT_QOE_HOST names the quality-event collector's host"
#endif

namespace {

std::string FromEnvironment(const char* name, const std::string& fallback) {
  const char* value = getenv(name);
  // A variable set to nothing counts as unset.
  return value && *value ? std::string(value) : fallback;
}

// A whole number above 0, else the fallback.
uint64_t CountFromEnvironment(const char* name, uint64_t fallback) {
  const std::string text = FromEnvironment(name, "");
  char* end = nullptr;
  // strtoull reports overflow only through errno and does not clear it on success.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // "500" is taken, while "500k" stops at the k and yields the fallback.
  const bool whole = !text.empty() && text[0] != '-' && *end == '\0' && errno == 0;
  return whole && value > 0 ? value : fallback;
}

UpdaterSettings Load() {
  UpdaterSettings settings;
  settings.qoe_url =
      FromEnvironment("QUORVAT_UPDATER_QOE_URL",
                      std::string("https://") + QUORVAT_QOE_HOST + "/topics/qoe_app_info");
  settings.tls.ca_file = FromEnvironment("QUORVAT_UPDATER_CA_FILE", "");
  // Only the exact text "1" turns http on; "true" does not.
  settings.tls.allow_http = FromEnvironment("QUORVAT_UPDATER_ALLOW_HTTP", "") == "1";
  settings.open_command = FromEnvironment("QUORVAT_UPDATER_OPEN_COMMAND", "xdg-open");
  settings.max_unpacked_bytes =
      CountFromEnvironment("QUORVAT_UPDATER_MAX_UNPACKED_BYTES", settings.max_unpacked_bytes);
  return settings;
}

}  // namespace

const UpdaterSettings& GetUpdaterSettings() {
  static const UpdaterSettings settings = Load();
  return settings;
}
