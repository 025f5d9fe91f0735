#ifndef PLATFORM_WEBHOST_COOKIE_STORE_H_
#define PLATFORM_WEBHOST_COOKIE_STORE_H_

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

namespace webhost {

using CookieMap = std::map<std::string, std::string>;

// The site whose cookies a page sees: scheme and host of an http(s) address.
// Pages without one (the built-in start page, about:blank) share the cookies
// of "http://localhost/".
std::string CookieSiteFor(const std::string& page_url);

// A name or value that fits into a Cookie header as it stands: no controls,
// no ";" and, for names, no "=", space or comma; names are not empty.
bool IsValidCookieName(const std::string& name);
bool IsValidCookieValue(const std::string& value);

// Asynchronous operations on the engine's cookie store; `done` runs on the
// GUI thread. A max_age below 1 stores a session cookie.
void SetCookie(WebKitCookieManager* manager,
               const std::string& site,
               const std::string& name,
               const std::string& value,
               int max_age_seconds,
               std::function<void(bool)> done);
void GetCookies(WebKitCookieManager* manager,
                const std::string& site,
                std::function<void(CookieMap)> done);
// Removes every cookie that the site sees.
void ClearCookies(WebKitCookieManager* manager,
                  const std::string& site,
                  std::function<void(int)> done);

// Waits (serving the loop) for the value of one cookie; false when absent or
// the store does not answer in time.
bool QueryCookie(WebKitCookieManager* manager,
                 const std::string& site,
                 const std::string& name,
                 std::string* value);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_COOKIE_STORE_H_
