/*
 * Runs one blocking HTTP request per call on a fresh curl handle. Get and Post both end in
 * Perform, which returns curl's result code and passes the HTTP status back separately. Headers
 * from add_header pile up in headers_ and go out with each later request until the destructor
 * frees them.
 */
#include "include/http_client.h"

#include <utility>

namespace {

constexpr long kConnectTimeoutSeconds = 3;
// Covers the whole request, connecting included.
constexpr long kTimeoutSeconds = 3;

// Where one answer lands: the caller's text, grown by at most the limit.
struct AnswerSink {
  std::string* text;
  // Length of the text before this request; the limit and the rollback count from here.
  size_t start;
};

}  // namespace

HttpClient::HttpClient(TlsSettings tls) : tls_(std::move(tls)) {}

HttpClient::~HttpClient() {
  curl_slist_free_all(headers_);
}

// A failed append returns null and leaves the old list intact, so headers_ is replaced only on
// success.
void HttpClient::add_header(const std::string& header) {
  if (curl_slist* list = curl_slist_append(headers_, header.c_str()))
    headers_ = list;
}

int HttpClient::Get(const std::string& url, int& status, std::string& body) {
  return Perform(url, nullptr, status, body);
}

int HttpClient::Post(const std::string& url,
                     const std::string& body,
                     int& status,
                     std::string& answer) {
  return Perform(url, &body, status, answer);
}

size_t HttpClient::OnWriteData(void* data, size_t size, size_t count, void* sink) {
  if (!data || !sink)
    return 0;
  AnswerSink* answer = static_cast<AnswerSink*>(sink);
  const size_t bytes = size * count;
  // Returning fewer bytes than were offered makes curl stop with CURLE_WRITE_ERROR.
  if (answer->text->size() - answer->start + bytes > kMaxAnswerBytes)
    return 0;
  answer->text->append(static_cast<const char*>(data), bytes);
  return bytes;
}

int HttpClient::Perform(const std::string& url,
                        const std::string* post,
                        int& status,
                        std::string& answer) {
  CURL* curl = curl_easy_init();
  if (!curl)
    return CURLE_FAILED_INIT;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  net::ApplyTransferPolicy(curl, tls_.policy());
  if (headers_)
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers_);
  if (post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
    // curl keeps only the pointer, so the body has to outlive curl_easy_perform. The size set
    // above lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->data());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpClient::OnWriteData);
  AnswerSink sink{&answer, answer.size()};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
  CURLcode result = curl_easy_perform(curl);
  // An answer cut by the limit is dropped, while the caller's earlier text stays. After other
  // errors, such as a timeout, the part received remains.
  if (result == CURLE_WRITE_ERROR)
    answer.resize(sink.start);
  // Stays 0 when no response arrived.
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  status = static_cast<int>(code);
  curl_easy_cleanup(curl);
  return result;
}
