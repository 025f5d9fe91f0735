#ifndef INCLUDE_UPDATER_SETTINGS_H_
#define INCLUDE_UPDATER_SETTINGS_H_

#include <cstdint>
#include <string>

#include "include/http_client.h"
#include "platform/zip/zip.h"

// The updater's settings: built-in values, each replaceable through the
// environment (QUORVAT_UPDATER_QOE_URL, QUORVAT_UPDATER_CA_FILE,
// QUORVAT_UPDATER_ALLOW_HTTP=1, QUORVAT_UPDATER_OPEN_COMMAND,
// QUORVAT_UPDATER_MAX_UNPACKED_BYTES), which is how tests point the updater
// at local servers and stand-in programs.
struct UpdaterSettings {
  // The quality-event collector: https, the built-in host, "/topics/qoe_app_info".
  std::string qoe_url;
  TlsSettings tls;
  // The program that opens a file with its default application.
  std::string open_command;
  // The most that a package may unpack to.
  uint64_t max_unpacked_bytes = zip::kDefaultMaxUnpackedBytes;
};

// Read once, on first use.
const UpdaterSettings& GetUpdaterSettings();

#endif  // INCLUDE_UPDATER_SETTINGS_H_
