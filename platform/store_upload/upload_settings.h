#ifndef PLATFORM_STORE_UPLOAD_UPLOAD_SETTINGS_H_
#define PLATFORM_STORE_UPLOAD_UPLOAD_SETTINGS_H_

#include <string>

#include "platform/net/transfer_policy.h"

namespace store_upload {

// Built-in values, each replaceable through the environment, which is how
// tests point uploads at a local service:
// QUORVAT_STORE_UPLOAD_URL, QUORVAT_STORE_UPLOAD_TOKEN,
// QUORVAT_STORE_DOWNLOAD_BASE, QUORVAT_STORE_CA_FILE,
// QUORVAT_STORE_STALL_SECONDS.
struct UploadSettings {
  std::string upload_url;
  std::string token;
  // The stored file's address is this text followed by the key.
  std::string download_base;
  std::string ca_file;
  net::TransferLimits limits;
};

// Read on every call, so that a changed environment takes effect.
UploadSettings CurrentUploadSettings();

}  // namespace store_upload

#endif  // PLATFORM_STORE_UPLOAD_UPLOAD_SETTINGS_H_
