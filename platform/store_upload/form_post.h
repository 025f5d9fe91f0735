#ifndef PLATFORM_STORE_UPLOAD_FORM_POST_H_
#define PLATFORM_STORE_UPLOAD_FORM_POST_H_

#include <string>

#include "platform/store_upload/upload_cancel.h"
#include "platform/store_upload/upload_settings.h"

namespace store_upload {

// The service confirms with a small JSON object; a longer answer ends the
// transfer rather than filling the memory.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

struct FormAnswer {
  // The HTTP status; 0 when no answer came or the upload was cancelled.
  long status = 0;
  // Empty when the answer went past kMaxAnswerBytes.
  std::string body;
};

// The decimal CRC-32 of `bytes`, as the form's "crc32" part carries it.
std::string Crc32Text(const std::string& bytes);

// One form upload of `bytes` under `key` to the settings' upload address:
// the parts "token", "key", "crc32" and "file" (named after the key's last
// segment), in that order. `cancel` (may be null) ends it from another
// thread.
FormAnswer PostForm(const UploadSettings& settings,
                    const std::string& key,
                    const std::string& bytes,
                    UploadCancel* cancel);

}  // namespace store_upload

#endif  // PLATFORM_STORE_UPLOAD_FORM_POST_H_
