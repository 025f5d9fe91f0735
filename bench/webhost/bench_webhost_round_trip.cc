// A page's setCookie with a reply callback (page -> browser -> page) against
// what the engine itself must do for the same work: a bare round trip of the
// same shape (a script message that the browser side answers) plus a bare
// cookie-manager add of the same cookie with its completion, per call.
#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/goal.h"
#include "platform/webhost/browser_host.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/cef_manager.h"
#include "tests/e2e/e2e_browser.h"
#include "tests/support/test_server.h"

namespace {

constexpr int kCalls = 400;
constexpr int kRounds = 5;
constexpr double kGoal = 1.2;
constexpr char kSetCookie[] = "ZaVozodu.setCookie('bench', String(left), 3600, next)";
constexpr char kGetCookie[] = "ZaVozodu.getCookie(next)";

// Serves the loop, sleeping in it, until done holds: polling would put its
// own delay into every round trip.
template <typename Done>
void Serve(Done done) {
  while (!done())
    g_main_context_iteration(nullptr, TRUE);
}

// Microseconds per call, chained so that each waits for its reply; the page
// reports through its title.
double PageRoundTrip(e2e::E2eBrowser& browser, const std::string& call) {
  std::vector<std::string>& titles = browser.observer().titles;
  titles.clear();
  browser.Evaluate(
      "(function() {"
      "  var left = " +
      std::to_string(kCalls) +
      ", start = performance.now();"
      "  function next() {"
      "    if (left-- == 0) {"
      "      document.title = 'done ' + (performance.now() - start) * 1000 / " +
      std::to_string(kCalls) +
      ";"
      "      return;"
      "    }"
      "    " +
      call +
      ";"
      "  }"
      "  next();"
      "})(); 'started'");
  Serve([&] { return !titles.empty() && titles.back().rfind("done ", 0) == 0; });
  return std::atof(titles.back().c_str() + 5);
}

// The page's call of the same shape without the bridge: a script message to
// the browser side, which replies at once, the page going on in the reply's
// continuation.
constexpr char kBarePing[] = "window.webkit.messageHandlers.benchPing.postMessage(left).then(next)";

gboolean ReplyToPing(WebKitUserContentManager*,
                     JSCValue* value,
                     WebKitScriptMessageReply* reply,
                     gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

void AnswerPings(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "benchPing",
                                                                         nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::benchPing",
                   G_CALLBACK(ReplyToPing), nullptr);
}

// Microseconds per cookie that the view's cookie manager stores: the page's
// cookie (name, site, lifetime), each add waiting for its completion.
double BareCookieAdd(WebKitWebView* view) {
  WebKitCookieManager* manager = webkit_website_data_manager_get_cookie_manager(
      webkit_web_view_get_website_data_manager(view));
  GUri* uri = g_uri_parse(webkit_web_view_get_uri(view), G_URI_FLAGS_NONE, nullptr);
  const std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "localhost";
  if (uri)
    g_uri_unref(uri);
  const gint64 start = g_get_monotonic_time();
  for (int i = 0; i < kCalls; ++i) {
    SoupCookie* cookie =
        soup_cookie_new("bench", std::to_string(kCalls - i).c_str(), host.c_str(), "/", 3600);
    bool added = false;
    webkit_cookie_manager_add_cookie(
        manager, cookie, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
          *static_cast<bool*>(data) = true;
        },
        &added);
    soup_cookie_free(cookie);
    Serve([&] { return added; });
  }
  return static_cast<double>(g_get_monotonic_time() - start) / kCalls;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The engine needs a display; without one, run again under a private one.
void EnsureDisplay(char* argv[]) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display)
    return;
  char xvfb[] = "xvfb-run";
  char automatic[] = "-a";
  char* args[] = {xvfb, automatic, argv[0], nullptr};
  execvp(xvfb, args);
  std::perror("bench_webhost_round_trip: xvfb-run");
  std::exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  EnsureDisplay(argv);
  QApplication app(argc, argv);
  webhost_test::HostEnvironment env("{\"version\":\"bench\",\"ua\":\"BENCH\"}");
  if (!e2e::UseRealHelper(env)) {
    std::fprintf(stderr, "cannot install the helper module\n");
    return 1;
  }
  webhost_test::RecordingCallback callback;
  webhost::SetCallback(&callback);
  if (!CCefManager::getInstance()->initializeCef(0, nullptr)) {
    std::fprintf(stderr, "cannot start the browser host\n");
    return 1;
  }
  int status = 0;
  {
    test_support::TestServer server;
    server.Reply("/bench.html", 200, "<!doctype html><title>bench</title>", "text/html");
    e2e::E2eBrowser browser(server.Url("/bench.html"));
    // The first, empty document has the objects too: wait for the page's own.
    if (!browser.WaitFor("document.readyState + location.pathname + typeof ZaVozodu",
                         "complete/bench.htmlobject", 20000)) {
      std::fprintf(stderr, "the page has no bridge\n");
      status = 1;
    } else {
      WebKitWebView* view = browser.handler().host()->view();
      AnswerPings(view);
      PageRoundTrip(browser, kSetCookie);
      PageRoundTrip(browser, kBarePing);
      BareCookieAdd(view);
      std::vector<double> set;
      std::vector<double> get;
      std::vector<double> bare;
      std::vector<double> cookie;
      for (int round = 0; round < kRounds; ++round) {
        set.push_back(PageRoundTrip(browser, kSetCookie));
        get.push_back(PageRoundTrip(browser, kGetCookie));
        bare.push_back(PageRoundTrip(browser, kBarePing));
        cookie.push_back(BareCookieAdd(view));
      }
      const double set_us = Median(set);
      const double engine_us = Median(bare) + Median(cookie);
      const double ratio = set_us / engine_us;
      std::printf("setCookie with reply, page -> browser -> page: %8.1f us per call\n", set_us);
      std::printf("getCookie with reply (no store write):         %8.1f us per call\n",
                  Median(get));
      std::printf("bare script message with reply:                %8.1f us per call\n",
                  Median(bare));
      std::printf("bare cookie-manager add with completion:       %8.1f us per call\n",
                  Median(cookie));
      std::printf("ratio setCookie / (round trip + cookie add): %.2fx (goal: at most %.1fx): %s\n",
                  ratio, kGoal, bench::Verdict(ratio <= kGoal));
    }
  }
  CCefManager::getInstance()->uninitializeCef();
  webhost::SetCallback(nullptr);
  return status;
}
