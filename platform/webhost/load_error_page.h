#ifndef PLATFORM_WEBHOST_LOAD_ERROR_PAGE_H_
#define PLATFORM_WEBHOST_LOAD_ERROR_PAGE_H_

#include <string>

namespace webhost {

// The host's own page for a main-frame load that failed: it names the
// address and the reason (both shown as plain text, whatever they hold) and
// offers a reload of the address.
std::string LoadErrorPage(const std::string& address, const std::string& reason);

// The reason given for a load that got no answer within `timeout_ms`.
std::string NoAnswerReason(int timeout_ms);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_LOAD_ERROR_PAGE_H_
