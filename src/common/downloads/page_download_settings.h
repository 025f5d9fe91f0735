#ifndef SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_SETTINGS_H_
#define SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_SETTINGS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zip/zip.h"

namespace downloads {

// Settings of the transfers that the renderer runs itself ("download" and
// the homework packages). Read on the worker threads, so kept behind a lock.
struct Settings {
  // Trusted certificates instead of the system's; empty for the system's.
  std::string ca_file;
  // The homework-file hosts in the order they are tried, each "name" or
  // "name:port"; every transfer is https.
  std::vector<std::string> homework_hosts = {"homework.quorvat.net", "homework-m1.quorvat.net",
                                             "homework-m2.quorvat.net"};
  // The most that one homework package may unpack to.
  uint64_t max_unpacked_bytes = zip::kDefaultMaxUnpackedBytes;
};

Settings GetSettings();
void SetSettings(const Settings& settings);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_SETTINGS_H_
