#include "platform/store_upload/form_post.h"

#include <curl/curl.h>
#include <zlib.h>

namespace store_upload {
namespace {

// The longest wait between two looks at the transfer when nothing wakes it.
constexpr int kWaitMs = 1000;

// Where the answer lands; `over` once it went past the bound.
struct AnswerSink {
  std::string body;
  bool over = false;
};

size_t OnAnswer(char* data, size_t size, size_t count, void* sink) {
  auto* answer = static_cast<AnswerSink*>(sink);
  const size_t bytes = size * count;
  if (answer->body.size() + bytes > kMaxAnswerBytes) {
    answer->over = true;
    return 0;
  }
  answer->body.append(data, bytes);
  return bytes;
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

// Runs the transfer to its end; CURLE_ABORTED_BY_CALLBACK once `cancel`
// holds. The wait is one that Cancel() can wake, so a cancelled upload
// stops at once, not at the next second.
CURLcode Perform(CURL* curl, UploadCancel* cancel) {
  CURLM* multi = curl_multi_init();
  if (!multi)
    return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, curl);
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  if (!cancel || cancel->Attach(multi)) {
    int running = 1;
    CURLMcode step = CURLM_OK;
    while (step == CURLM_OK && !(cancel && cancel->cancelled())) {
      step = curl_multi_perform(multi, &running);
      if (step != CURLM_OK || running == 0)
        break;
      step = curl_multi_poll(multi, nullptr, 0, kWaitMs, nullptr);
    }
    int left = 0;
    if (step != CURLM_OK)
      result = CURLE_FAILED_INIT;
    else if (CURLMsg* done = running == 0 ? curl_multi_info_read(multi, &left) : nullptr)
      result = done->data.result;
    if (cancel)
      cancel->Detach();
  }
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return result;
}

}  // namespace

std::string Crc32Text(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  return std::to_string(static_cast<unsigned long>(crc));
}

FormAnswer PostForm(const UploadSettings& settings,
                    const std::string& key,
                    const std::string& bytes,
                    UploadCancel* cancel) {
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
  AnswerSink sink;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnAnswer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = Perform(curl, cancel);
  // An answer past the bound keeps its status but not its body, so that a
  // refusal still reads as one and a success is never confirmed.
  if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.over))
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  if (!sink.over)
    answer.body = std::move(sink.body);
  curl_easy_cleanup(curl);
  curl_mime_free(form);
  return answer;
}

}  // namespace store_upload
