/*
 * Builds the page shown for a failed load by joining a fixed head, the escaped address and reason,
 * and a fixed tail, and words the reason for a time-out.
 */
#include "platform/webhost/load_error_page.h"

#include <glib.h>

namespace webhost {
namespace {

constexpr char kHead[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Page not loaded</title><style>"
    "body{font-family:sans-serif;margin:48px;color:#212121;background:#f6f8fa}"
    "h1{font-size:20px}"
    "code{font-size:14px;word-break:break-all}"
    "button{margin-top:16px;padding:8px 28px;border:0;border-radius:4px;background:#1a73e8;"
    "color:#fff;font-size:15px;cursor:pointer}"
    "</style></head><body><h1>The page could not be loaded</h1>";
// The document stands for the address that failed, so a reload asks for it
// again.
constexpr char kTail[] =
    "<p>Check the network connection and the address, then reload.</p>"
    "<button id=\"reload\" autofocus onclick=\"location.reload()\">Reload</button></body></html>";

// Turns markup characters into entities, so that "a&b" becomes "a&amp;b" and an address cannot add
// elements to the page. GLib allocates the result, hence the copy before g_free.
std::string Escaped(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string result = escaped;
  g_free(escaped);
  return result;
}

}  // namespace

std::string LoadErrorPage(const std::string& address, const std::string& reason) {
  return std::string(kHead) + "<p>Address: <code id=\"address\">" + Escaped(address) +
         "</code></p><p>Reason: <span id=\"reason\">" + Escaped(reason) + "</span></p>" + kTail;
}

std::string NoAnswerReason(int timeout_ms) {
  // %g drops trailing zeros: 30000 gives "30 seconds", 1500 gives "1.5 seconds", and just 1000
  // gives the singular "1 second".
  gchar* text = g_strdup_printf("The server did not answer within %g second%s.",
                                timeout_ms / 1000.0, timeout_ms == 1000 ? "" : "s");
  std::string result = text;
  g_free(text);
  return result;
}

}  // namespace webhost
