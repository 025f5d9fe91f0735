#ifndef INCLUDE_HTTP_CLIENT_H_
#define INCLUDE_HTTP_CLIENT_H_

#include <curl/curl.h>

#include <string>

#include "platform/net/transfer_policy.h"

struct TlsSettings {
  // Certificates to trust instead of the system's; empty: the system's.
  std::string ca_file;
  // Plain http besides https, to 127.0.0.1 only; only tests turn it on.
  bool allow_http = false;

  // https only, redirects too, TLS verified; with `allow_http`, plain http
  // to 127.0.0.1 as well.
  net::TransferPolicy policy() const {
    return {ca_file, allow_http ? net::PlainHttp::kLoopbackOnly : net::PlainHttp::kRefused};
  }
};

// Short synchronous requests: 3 seconds to connect, 3 seconds in all, TLS
// peer and host verified, redirects not followed. Each call returns
// libcurl's result code (2 when no transfer could be made); `status` is the
// HTTP status, 0 when no answer came, and the body is appended to the text.
// A body longer than kMaxAnswerBytes ends the transfer (CURLE_WRITE_ERROR)
// and appends nothing.
class HttpClient {
 public:
  static constexpr size_t kMaxAnswerBytes = 1024 * 1024;

  explicit HttpClient(TlsSettings tls);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One "Name: value" line sent with every later request.
  void add_header(const std::string& header);

  int Get(const std::string& url, int& status, std::string& body);
  int Post(const std::string& url, const std::string& body, int& status, std::string& answer);

 private:
  int Perform(const std::string& url, const std::string* post, int& status, std::string& answer);
  static size_t OnWriteData(void* data, size_t size, size_t count, void* sink);

  TlsSettings tls_;
  curl_slist* headers_ = nullptr;
};

#endif  // INCLUDE_HTTP_CLIENT_H_
