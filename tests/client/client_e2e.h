#ifndef TESTS_CLIENT_CLIENT_E2E_H_
#define TESTS_CLIENT_CLIENT_E2E_H_

#include <string>

#include "tests/client/x_session.h"

// What the end-to-end tests of the real client share: the configurations
// they install it with, and its main window as they see it.
namespace client_test {

// The browser's user agent, which also names its data folder.
constexpr char kUa[] = "QT_UA";

// config.json for a client that starts on `url`.
inline std::string ConfigJson(const std::string& url) {
  return std::string("{\"version\":\"1.2.3\",\"ua\":\"") + kUa + "\",\"url\":\"" + url + "\"}";
}

// public_config.json for a client whose windows bear `window_name`.
inline std::string PublicConfigJson(const std::string& window_name) {
  return "{\"Chinese\":false,\"mainWndName\":\"" + window_name + "\",\"ua\":\"" + kUa + "\"}";
}

// The background of the tests' own pages (#12ab34).
constexpr Rgb kPage{0x12, 0xab, 0x34};

// The caption row as the main window's form lays it out: 35 high; after
// the left margin (15) the three 12-pixel caption buttons 8 apart, then the
// 24-pixel navigation buttons 20 apart.
constexpr int kCaptionHeight = 35;
constexpr Rgb kCaption{230, 234, 237};
constexpr Rgb kTitleText{0x21, 0x21, 0x21};
constexpr int kFirstNavigationX = 15 + 3 * 12 + 2 * 8 + 20;
// The middle of the navigation button `index` (back, forward, reload, home).
constexpr int NavigationButtonX(int index) {
  return kFirstNavigationX + index * (24 + 20) + 12;
}
constexpr int kReloadButtonX = NavigationButtonX(2);

}  // namespace client_test

#endif  // TESTS_CLIENT_CLIENT_E2E_H_
