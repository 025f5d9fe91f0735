#include "platform/store_upload/form_post.h"

#include <curl/curl.h>
#include <zlib.h>

namespace store_upload {
namespace {

size_t OnAnswer(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

void AddTextPart(curl_mime* form, const char* name, const std::string& value) {
  curl_mimepart* part = curl_mime_addpart(form);
  curl_mime_name(part, name);
  curl_mime_data(part, value.data(), value.size());
}

std::string FileNameOf(const std::string& key) {
  size_t slash = key.find_last_of('/');
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  return name.empty() ? "file" : name;
}

curl_mime* MakeForm(CURL* curl,
                    const UploadSettings& settings,
                    const std::string& key,
                    const std::string& bytes) {
  curl_mime* form = curl_mime_init(curl);
  AddTextPart(form, "token", settings.token);
  AddTextPart(form, "key", key);
  AddTextPart(form, "crc32", Crc32Text(bytes));
  curl_mimepart* file = curl_mime_addpart(form);
  curl_mime_name(file, "file");
  curl_mime_filename(file, FileNameOf(key).c_str());
  curl_mime_type(file, "application/octet-stream");
  curl_mime_data(file, bytes.data(), bytes.size());
  return form;
}

}  // namespace

std::string Crc32Text(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  return std::to_string(static_cast<unsigned long>(crc));
}

FormAnswer PostForm(const UploadSettings& settings,
                    const std::string& key,
                    const std::string& bytes) {
  FormAnswer answer;
  net::InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl)
    return answer;
  curl_mime* form = MakeForm(curl, settings, key, bytes);
  curl_easy_setopt(curl, CURLOPT_URL, settings.upload_url.c_str());
  net::ApplyTransferPolicy(curl, {settings.ca_file, net::PlainHttp::kRefused});
  net::ApplyTransferLimits(curl, settings.limits);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnAnswer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  if (curl_easy_perform(curl) == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(curl);
  curl_mime_free(form);
  return answer;
}

}  // namespace store_upload
