/*
 * Looks up one cookie by site and name in the browser's cookie store and copies it out; on a false
 * return, value keeps what it held.
 */
#include <string>

#include "platform/webhost/browser_context.h"
#include "platform/webhost/cookie_store.h"
#include "platform/webhost/webhost_functions.h"

bool Util_QueryCacheValue(const char* site_url, const char* name, DllString& value) {
  WebKitCookieManager* cookies = webhost::BrowserContext::Get()->cookie_manager();
  if (!cookies || !site_url || !name)
    return false;
  std::string found;
  if (!webhost::QueryCookie(cookies, webhost::CookieSiteFor(site_url), name, &found))
    return false;
  value.assign(found.c_str());
  return true;
}
