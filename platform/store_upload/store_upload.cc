#include "platform/store_upload/store_upload.h"

#include <rapidjson/document.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/bounded_json.h"
#include "platform/store_upload/form_post.h"
#include "platform/store_upload/upload_settings.h"

namespace {

constexpr int kNoAnswer = -1;
constexpr long kStored = 200;

bool ReadWholeFile(const char* path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad())
    return false;
  bytes = text.str();
  return true;
}

bool IsText(const rapidjson::Value& value, const std::string& text) {
  return value.IsString() && std::string(value.GetString(), value.GetStringLength()) == text;
}

// The service confirms a stored file with its "hash" and "key". A NUL byte
// is never part of JSON text; the parser would take it for the end.
bool ConfirmsStored(const std::string& body, const std::string& key) {
  rapidjson::Document answer;
  if (body.find('\0') != std::string::npos ||
      !bounded_json::Parse<rapidjson::kParseValidateEncodingFlag>(&answer, body) ||
      !answer.IsObject())
    return false;
  auto hash = answer.FindMember("hash");
  auto stored = answer.FindMember("key");
  return hash != answer.MemberEnd() && hash->value.IsString() && stored != answer.MemberEnd() &&
         IsText(stored->value, key);
}

}  // namespace

int upload_qiniu(const char* local_path,
                 const char* storage_key,
                 char* response,
                 int response_size) {
  return upload_qiniu(local_path, storage_key, response, response_size, nullptr);
}

int upload_qiniu(const char* local_path,
                 const char* storage_key,
                 char* response,
                 int response_size,
                 store_upload::UploadCancel* cancel) {
  if (!local_path || !storage_key || !*storage_key || !response || response_size < 1)
    return kNoAnswer;
  const store_upload::UploadSettings settings = store_upload::CurrentUploadSettings();
  const std::string key = storage_key;
  const std::string address = settings.download_base + key;
  if (address.size() >= static_cast<size_t>(response_size))
    return kNoAnswer;
  std::string bytes;
  if (!ReadWholeFile(local_path, bytes))
    return kNoAnswer;
  const store_upload::FormAnswer answer = store_upload::PostForm(settings, key, bytes, cancel);
  if (answer.status == 0)
    return kNoAnswer;
  if (answer.status != kStored)
    return static_cast<int>(answer.status);
  if (!ConfirmsStored(answer.body, key))
    return kNoAnswer;
  memcpy(response, address.c_str(), address.size() + 1);
  return kStored;
}
