#ifndef INCLUDE_TRANSFER_SECURITY_H_
#define INCLUDE_TRANSFER_SECURITY_H_

#include <curl/curl.h>

#include "include/http_client.h"

// Sets up `curl` so that it speaks https only, to redirects as well, with
// the TLS peer and host verified against `tls`'s certificates. With plain
// http allowed (tests), http is spoken to 127.0.0.1 only: a connection of
// plain http to any other address is refused before a request is sent, and
// the transfer ends with CURLE_ABORTED_BY_CALLBACK.
void SecureTransfer(CURL* curl, const TlsSettings& tls);

#endif  // INCLUDE_TRANSFER_SECURITY_H_
