/*
 * Sets a curl handle's protocol and certificate rules. Plain http is possible only with
 * `allow_http`, and then a callback checks the address actually connected to before the request
 * goes out.
 */
#include "include/transfer_security.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr char kLoopback[] = "127.0.0.1";

int OnlyLoopbackForHttp(void* curl,
                        char* primary_ip,
                        char* /*local_ip*/,
                        int /*primary_port*/,
                        int /*local_port*/) {
  char* scheme = nullptr;
  curl_easy_getinfo(static_cast<CURL*>(curl), CURLINFO_SCHEME, &scheme);
  bool https = scheme && strcasecmp(scheme, "https") == 0;
  // The resolved address is compared, not the host name in the URL; "::1" does not match.
  bool loopback = primary_ip && strcmp(primary_ip, kLoopback) == 0;
  return https || loopback ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace

void SecureTransfer(CURL* curl, const TlsSettings& tls) {
  const char* protocols = tls.allow_http ? "http,https" : "https";
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects have their own list, so an https URL cannot lead to a protocol outside it.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!tls.ca_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, tls.ca_file.c_str());
  if (tls.allow_http) {
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &OnlyLoopbackForHttp);
    // The callback receives the handle as its first argument and reads the scheme from it.
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, curl);
  }
}
