#ifndef PLATFORM_NET_TRANSFER_POLICY_H_
#define PLATFORM_NET_TRANSFER_POLICY_H_

#include <curl/curl.h>

#include <string>

// The one TLS and scheme policy of every libcurl transfer of the system.
namespace net {

// Where a transfer may speak plain http besides https.
enum class PlainHttp {
  // https only, redirects included.
  kRefused,
  // Tests: plain http to 127.0.0.1 only; a plain connection to any other
  // address is refused before a request is sent (CURLE_ABORTED_BY_CALLBACK).
  kLoopbackOnly,
  // Addresses that pages or peers give may be plain http.
  kAllowed,
};

struct TransferPolicy {
  // Certificates to trust instead of the system's; empty: the system's.
  std::string ca_file;
  PlainHttp plain_http = PlainHttp::kRefused;
};

// Sets the schemes of `policy` for the transfer and its redirects, and
// verifies the TLS peer and host against the trusted certificates; nothing
// ever turns verification off.
void ApplyTransferPolicy(CURL* curl, const TransferPolicy& policy);

// Bounds for one transfer: a connection that is not made within `connect_ms`
// or a transfer that moves no byte for `stall_seconds` ends with
// CURLE_OPERATION_TIMEDOUT; `total_ms` above 0 bounds the whole transfer.
struct TransferLimits {
  long connect_ms = 10000;
  long stall_seconds = 30;
  long total_ms = 0;
};

void ApplyTransferLimits(CURL* curl, const TransferLimits& limits);

// The process-wide libcurl set-up, done once when the program or module
// loads (and by the first call, should one come earlier), safe from any
// thread; false when libcurl could not be set up. It is never torn down, and
// the TLS library under it is set up without its exit-time cleanup: detached
// workers may still be transferring while the process exits.
bool InitCurlOnce();

}  // namespace net

#endif  // PLATFORM_NET_TRANSFER_POLICY_H_
