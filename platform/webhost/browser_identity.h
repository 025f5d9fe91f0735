#ifndef PLATFORM_WEBHOST_BROWSER_IDENTITY_H_
#define PLATFORM_WEBHOST_BROWSER_IDENTITY_H_

#include <string>

namespace webhost {

// config.json's "mid" when set, else the machine's first Ethernet address.
std::string MachineId();
// The engine's own user agent followed by config.json's "ua" token.
std::string BrowserUserAgent();
// The classroom address, or the built-in start page as a file URL.
std::string StartUrl();
std::string StartPagePath();

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_BROWSER_IDENTITY_H_
