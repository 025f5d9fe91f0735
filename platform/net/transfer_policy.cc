#include "platform/net/transfer_policy.h"

#include <strings.h>

#include <cstring>
#include <mutex>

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
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!policy.ca_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, policy.ca_file.c_str());
  if (policy.plain_http == PlainHttp::kLoopbackOnly) {
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &OnlyLoopbackForHttp);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, curl);
  }
}

void ApplyTransferLimits(CURL* curl, const TransferLimits& limits) {
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_ms);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.total_ms);
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace net
