/*
 * Configures libcurl handles with shared TLS, scheme and time limits, and initialises the library
 * once per process. The two Apply functions only set options, so they must run before the transfer
 * starts.
 */
#include "platform/net/transfer_policy.h"

#include <strings.h>

#include <openssl/crypto.h>

#include <cstring>

namespace net {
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
  bool loopback = primary_ip && strcmp(primary_ip, kLoopback) == 0;
  return https || loopback ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace

void ApplyTransferPolicy(CURL* curl, const TransferPolicy& policy) {
  const char* protocols = policy.plain_http == PlainHttp::kRefused ? "https" : "http,https";
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects have their own scheme list in libcurl; without this line they would follow its
  // defaults.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!policy.ca_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, policy.ca_file.c_str());
  if (policy.plain_http == PlainHttp::kLoopbackOnly) {
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &OnlyLoopbackForHttp);
    // The callback is not given the handle, yet needs it to ask for the scheme.
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, curl);
  }
}

void ApplyTransferLimits(CURL* curl, const TransferLimits& limits) {
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_ms);
  // Below 1 byte per second for stall_seconds counts as stalled.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.total_ms);
}

bool InitCurlOnce() {
  // The static runs once even with concurrent callers, and a failure is remembered, not retried.
  static const bool ready = [] {
    // Must precede curl_global_init, which would otherwise initialise OpenSSL with its exit
    // handler.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }();
  return ready;
}

namespace {

// Done when the program or module loads, before any worker can start a
// transfer: a worker that set libcurl up while the process exits could bring
// it down.
const bool g_curl_ready_at_load = InitCurlOnce();

}  // namespace

}  // namespace net
