#include "platform/store_upload/store_upload.h"

#include <rapidjson/document.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

// The service confirms a stored file with its "hash" and "key".
bool ConfirmsStored(const std::string& body, const std::string& key) {
  rapidjson::Document answer;
  answer.Parse(body.data(), body.size());
  if (answer.HasParseError() || !answer.IsObject())
    return false;
  auto hash = answer.FindMember("hash");
  auto stored = answer.FindMember("key");
  return hash != answer.MemberEnd() && hash->value.IsString() && stored != answer.MemberEnd() &&
         stored->value.IsString() && key == stored->value.GetString();
}

}  // namespace

int upload_qiniu(const char* local_path,
                 const char* storage_key,
                 char* response,
                 int response_size) {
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
  const store_upload::FormAnswer answer = store_upload::PostForm(settings, key, bytes);
  if (answer.status == 0)
    return kNoAnswer;
  if (answer.status != kStored)
    return static_cast<int>(answer.status);
  if (!ConfirmsStored(answer.body, key))
    return kNoAnswer;
  memcpy(response, address.c_str(), address.size() + 1);
  return kStored;
}
