/*
 * Wraps the engine's asynchronous cookie calls in std::function callbacks. Reading and clearing
 * both start from ListCookies, and QueryCookie turns GetCookies into a waiting call by running the
 * main loop itself. Each callback travels through the C interface as a heap object that Box
 * creates and Unbox takes back, so it is freed after its single run.
 */
#include "platform/webhost/cookie_store.h"

#include <libsoup/soup.h>

#include <memory>

namespace webhost {
namespace {

// In microseconds, the unit of g_get_monotonic_time.
constexpr gint64 kQueryTimeoutUs = 5 * G_USEC_PER_SEC;

template <typename Function>
gpointer Box(Function function) {
  return new Function(std::move(function));
}

// Takes ownership of what Box allocated. The type must be exactly the one that was boxed, since
// the cast from gpointer checks nothing.
template <typename Function>
std::unique_ptr<Function> Unbox(gpointer data) {
  return std::unique_ptr<Function>(static_cast<Function*>(data));
}

using CookieListDone = std::function<void(GList*)>;

// A failed listing arrives as a null list, which callers see as no cookies. The list and its
// cookies are freed once the callback returns, so the callback must not keep pointers into them.
void OnCookiesListed(GObject* source, GAsyncResult* result, gpointer data) {
  auto done = Unbox<CookieListDone>(data);
  GList* cookies =
      webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  (*done)(cookies);
  g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
}

void ListCookies(WebKitCookieManager* manager, const std::string& site, CookieListDone done) {
  webkit_cookie_manager_get_cookies(manager, site.c_str(), nullptr, OnCookiesListed,
                                    Box(std::move(done)));
}

bool IsCookieChar(char c) {
  // As a signed char, a byte from 0x80 up would be negative and fail the range test; unsigned, the
  // bytes of UTF-8 text pass.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7f && c != ';';
}

}  // namespace

// Port, path and query are dropped, so pages on different ports of one host share a site. An
// address that does not parse also gets the localhost site.
std::string CookieSiteFor(const std::string& page_url) {
  GUri* uri = g_uri_parse(page_url.c_str(), G_URI_FLAGS_NONE, nullptr);
  std::string site = "http://localhost/";
  if (uri) {
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    if (host && *host && (g_str_equal(scheme, "http") || g_str_equal(scheme, "https")))
      site = std::string(scheme) + "://" + host + "/";
    g_uri_unref(uri);
  }
  return site;
}

bool IsValidCookieName(const std::string& name) {
  if (name.empty())
    return false;
  for (char c : name) {
    if (!IsCookieChar(c) || c == '=' || c == ' ' || c == ',')
      return false;
  }
  return true;
}

bool IsValidCookieValue(const std::string& value) {
  for (char c : value) {
    if (!IsCookieChar(c))
      return false;
  }
  return true;
}

void SetCookie(WebKitCookieManager* manager,
               const std::string& site,
               const std::string& name,
               const std::string& value,
               int max_age_seconds,
               std::function<void(bool)> done) {
  GUri* uri = g_uri_parse(site.c_str(), G_URI_FLAGS_NONE, nullptr);
  const std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  if (uri)
    g_uri_unref(uri);
  // Invalid input is answered at once, before SetCookie returns, while a stored cookie is reported
  // later from the main loop. Callers must cope with both orders.
  if (host.empty() || !IsValidCookieName(name) || !IsValidCookieValue(value)) {
    done(false);
    return;
  }
  // An age of -1 makes a session cookie; 0 and negative ages are mapped to it, and 3600 keeps the
  // cookie for an hour.
  SoupCookie* cookie = soup_cookie_new(name.c_str(), value.c_str(), host.c_str(), "/",
                                       max_age_seconds > 0 ? max_age_seconds : -1);
  webkit_cookie_manager_add_cookie(
      manager, cookie, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto finished = Unbox<std::function<void(bool)>>(data);
        (*finished)(webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result,
                                                            nullptr));
      },
      Box(std::move(done)));
  soup_cookie_free(cookie);
}

void GetCookies(WebKitCookieManager* manager,
                const std::string& site,
                std::function<void(CookieMap)> done) {
  ListCookies(manager, site, [done = std::move(done)](GList* cookies) {
    CookieMap map;
    for (GList* item = cookies; item; item = item->next) {
      auto* cookie = static_cast<SoupCookie*>(item->data);
      // Cookies that share a name, say with different paths, collapse into one entry, and the last
      // one listed wins.
      map[soup_cookie_get_name(cookie)] = soup_cookie_get_value(cookie);
    }
    done(std::move(map));
  });
}

void ClearCookies(WebKitCookieManager* manager,
                  const std::string& site,
                  std::function<void(int)> done) {
  ListCookies(manager, site, [manager, done = std::move(done)](GList* cookies) {
    // The deletions finish separately, so they share one countdown. With 3 cookies it goes from 3
    // to 0, and the last completion reports 3.
    auto remaining = std::make_shared<int>(static_cast<int>(g_list_length(cookies)));
    const int count = *remaining;
    // With nothing to delete no completion would ever run, so the answer is given here.
    if (count == 0) {
      done(0);
      return;
    }
    auto finish = std::make_shared<std::function<void(int)>>(done);
    for (GList* item = cookies; item; item = item->next) {
      using Deleted = std::function<void()>;
      webkit_cookie_manager_delete_cookie(
          manager, static_cast<SoupCookie*>(item->data), nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result,
                                                       nullptr);
            (*Unbox<Deleted>(data))();
          },
          Box(Deleted([remaining, finish, count] {
            if (--*remaining == 0)
              (*finish)(count);
          })));
    }
  });
}

bool QueryCookie(WebKitCookieManager* manager,
                 const std::string& site,
                 const std::string& name,
                 std::string* value) {
  struct Answer {
    bool done = false;
    bool found = false;
    std::string value;
  };
  // Shared with the callback, because an answer that comes after the timeout would otherwise write
  // into a stack frame that is gone.
  auto answer = std::make_shared<Answer>();
  GetCookies(manager, site, [answer, name](CookieMap cookies) {
    auto it = cookies.find(name);
    answer->found = it != cookies.end();
    if (answer->found)
      answer->value = it->second;
    answer->done = true;
  });
  const gint64 deadline = g_get_monotonic_time() + kQueryTimeoutUs;
  // The iteration does not block, so the deadline is checked even when no events arrive; the 1 ms
  // sleep keeps an idle wait from spinning. Other events are dispatched here too, so callers must
  // expect unrelated handlers to run before this returns.
  while (!answer->done && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  // The caller's string is left untouched when the cookie is absent or the wait times out.
  if (answer->found && value)
    *value = answer->value;
  return answer->done && answer->found;
}

}  // namespace webhost
