/*
 * Runs real embedded browsers in Qt windows against a local test server and checks what the client
 * sees of them. The fixture starts the engine, a frame supplies the native window, Open puts a
 * handler with its browser into it, and an observer records the handler's notices. Loads, closes
 * and scripts finish on the main loop, so nearly every step is followed by pumping until its
 * effect shows. A second fixture adds a module to the web process, so that messages can be
 * followed to the renderer and back through the log.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/webhost/browser_host.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/simple_handler.h"
#include "platform/webhost/webhost_functions.h"
#include "tests/support/closed_port.h"
#include "tests/support/test_server.h"
#include "tests/webhost/webhost_test_env.h"

namespace {

using test_support::ClosedPort;
using test_support::TestServer;
using webhost_test::PumpFor;
using webhost_test::PumpUntil;

// Holds two-byte and three-byte UTF-8 sequences, so a title that took a detour through a narrower
// encoding would no longer compare equal.
constexpr char kTitle[] = "Klasse \xc3\xa4\xc3\xb6 \xe2\x80\x94 \xe8\xaf\xbe\xe5\xa0\x82";

// Keeps the type of each notice and a copy of each title. A pop-up notice is passed on to on_popup
// when a test has set it; otherwise the window information stays untouched, which refuses the
// pop-up.
class RecordingObserver : public CSimpleHandlerObserver {
 public:
  void notify(int type, void* data) override {
    types.push_back(type);
    if (type == webhost::kNotifyTitleChanged)
      titles.push_back(static_cast<const char*>(data));
    if (type == webhost::kNotifyPopup && on_popup)
      on_popup(static_cast<webhost::PopupWindowInfo*>(data));
  }
  int Count(int type) const {
    return static_cast<int>(std::count(types.begin(), types.end(), type));
  }
  // Searches the titles seen so far, not just the current one. A test that waits for the same
  // title twice has to clear the list in between.
  bool HasTitle(const std::string& title) const {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  }

  std::vector<int> types;
  std::vector<std::string> titles;
  std::function<void(webhost::PopupWindowInfo*)> on_popup;
};

// A top-level Qt window whose native child window holds one browser, the
// way the client's views are built.
class BrowserFrame {
 public:
  // The native window is created before it is wrapped, so that it has a window id. The container
  // takes ownership of it and is itself a child of top_, so neither pointer is deleted here.
  BrowserFrame(int width, int height) : native_(new QWindow()) {
    top_.resize(width, height);
    native_->create();
    container_ = QWidget::createWindowContainer(native_, &top_);
    container_->setGeometry(0, 0, width, height);
    top_.show();
  }

  // The window id travels in the pointer's bits; it is not an address to be dereferenced.
  void* native_view() const { return reinterpret_cast<void*>(native_->winId()); }
  QWindow* native() const { return native_; }
  QWidget& top() { return top_; }
  QWidget* container() const { return container_; }

 private:
  QWidget top_;
  QWindow* native_;
  QWidget* container_;
};

// Inserts its parts unescaped, so that a test can pass scripts and markup in the body.
std::string Page(const std::string& title, const std::string& body, const std::string& style = "") {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title><style>" +
         style + "</style></head><body>" + body + "</body></html>";
}

// The script's value as a text, waiting for it.
std::string Evaluate(WebKitWebView* view, const char* script) {
  // The completion callback is a plain C function pointer, so its lambda cannot capture anything;
  // the locals reach it through the user data argument.
  std::string text;
  bool done = false;
  struct Out {
    std::string* text;
    bool* done;
  } out{&text, &done};
  webkit_web_view_evaluate_javascript(
      view, script, -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Out*>(data);
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        // A script that throws gives no value and ends as an empty text, the same as a script
        // whose result is empty. The string and the value both belong to the callback and are
        // released here.
        gchar* string = value ? jsc_value_to_string(value) : nullptr;
        *out->text = string ? string : "";
        g_free(string);
        if (value)
          g_object_unref(value);
        *out->done = true;
      },
      &out);
  PumpUntil([&] { return done; });
  return text;
}

// Gives each test a running engine, a recording callback and a server with one titled page. Tests
// close their handlers before TearDown, because the handlers are locals of the test body.
class SimpleHandlerTest : public ::testing::Test {
 protected:
  // QApplication keeps references to argc and argv for its whole life, hence the static storage.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "simple_handler_test";
    static char* argv[] = {name, nullptr};
    // The derived fixture inherits this function and runs it again for its own suite, but a
    // process can have only one application object.
    if (!QApplication::instance())
      new QApplication(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(CCefManager::getInstance()->initializeCef(0, nullptr));
    webhost::SetCallback(&callback_);
    server_.Reply("/title.html", 200, Page(kTitle, "text"), "text/html");
  }
  // The engine is shut down while the callback is still registered, so lines logged during the
  // shutdown have somewhere to go.
  void TearDown() override {
    CCefManager::getInstance()->uninitializeCef();
    webhost::SetCallback(nullptr);
  }

  // The observer is registered after construction, so it sees what happens from then on. The size
  // is 800 by 600 whatever the frame's size; tests with other frames move the view themselves.
  std::unique_ptr<CefSimplehandler> Open(BrowserFrame& frame,
                                         const std::string& url,
                                         RecordingObserver* observer) {
    auto handler =
        std::make_unique<CefSimplehandler>(frame.native_view(), 0, 0, 800, 600, url.c_str());
    handler->RegisterObserver(observer);
    return handler;
  }

  webhost_test::HostEnvironment env_;
  webhost_test::RecordingCallback callback_;
  TestServer server_;
};

TEST_F(SimpleHandlerTest, TitleChangeArrivesAsUtf8Text) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  EXPECT_STREQ(handler->currentUrl().data, server_.Url("/title.html").c_str());
  EXPECT_GE(observer.Count(webhost::kNotifyResize), 1);
  EXPECT_FALSE(handler->IsBrowserClosing());
  // Taking the observer off first keeps notices raised by the handler's destruction out of it.
  handler->RegisterObserver(nullptr);
}

TEST_F(SimpleHandlerTest, NavigationMovesThroughHistoryAndHome) {
  server_.Reply("/a.html", 200, Page("page a", ""), "text/html");
  server_.Reply("/b.html", 200, Page("page b", ""), "text/html");
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  // Performs one navigation and waits for its title. The titles are cleared first because pages a
  // and b and the home page are each shown twice, and an old entry would end the wait before the
  // navigation happened.
  auto visit = [&](const std::function<void()>& step, const std::string& title,
                   const std::string& path) {
    observer.titles.clear();
    step();
    EXPECT_TRUE(PumpUntil([&] { return observer.HasTitle(title); })) << title;
    EXPECT_STREQ(handler->currentUrl().data, server_.Url(path).c_str());
  };
  // The empty step waits for the load that Open started.
  visit([] {}, kTitle, "/title.html");
  visit([&] { handler->LoadURL(server_.Url("/a.html").c_str()); }, "page a", "/a.html");
  visit([&] { handler->LoadURL(server_.Url("/b.html").c_str()); }, "page b", "/b.html");
  // The history is now title, a, b: Back leads to a and Forward to b again. Home then loads the
  // address the handler was opened with.
  visit([&] { handler->Back(); }, "page a", "/a.html");
  visit([&] { handler->Forward(); }, "page b", "/b.html");
  visit([&] { handler->Home(); }, kTitle, "/title.html");
  // No reply is registered for /inline, so the title can only come from the given text; the
  // address is what the page is then known by.
  visit([&] { handler->LoadString(Page("inline", "").c_str(), server_.Url("/inline").c_str()); },
        "inline", "/inline");
  handler->RegisterObserver(nullptr);
}

// Runs what is ready, idle work such as the views' redraws included, until
// nothing is left (or a bound is reached, should something keep reposting).
void Settle() {
  // Never blocks: an iteration runs only when something is pending, and FALSE makes it return when
  // nothing is ready.
  for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
}

// A requestAnimationFrame callback runs before its frame is painted. The inner one belongs to the
// following frame, so by the time it sets the title one frame has gone by.
TEST_F(SimpleHandlerTest, ScreenshotShowsThePageWhereTheViewIs) {
  // The title changes once the page has drawn a frame with its colours.
  server_.Reply("/green.html", 200,
                Page("green",
                     "<script>requestAnimationFrame(function() {"
                     "  requestAnimationFrame(function() { document.title = 'painted'; });"
                     "});</script>",
                     "html,body{margin:0;background:#12ab34}"),
                "text/html");
  BrowserFrame frame(640, 480);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/green.html"), &observer);
  handler->reposCefBrowser(0, 0, 640, 480, 1.0f);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle("painted"); }, 60000));
  QImage shot;
  // The picture is taken from the screen, not from the widget, so it needs global coordinates and
  // shows whatever is really visible at that place.
  const QPoint origin = frame.container()->mapToGlobal(QPoint(0, 0));
  // The screen is shared with the other tests' windows: this one goes on top
  // before each look, and the view redraws what was covered before the look.
  // Looking without letting the redraw run would starve it.
  const bool green = PumpUntil([&] {
    frame.top().raise();
    Settle();
    shot =
        QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(), 640, 480).toImage();
    // One point is the centre, the other lies near the bottom right corner; a page drawn too small
    // or shifted would miss the second.
    return shot.pixelColor(320, 240) == QColor(0x12, 0xab, 0x34) &&
           shot.pixelColor(600, 440) == QColor(0x12, 0xab, 0x34);
  });
  EXPECT_TRUE(green) << "centre pixel " << shot.pixelColor(320, 240).name().toStdString();
  handler->RegisterObserver(nullptr);
}

TEST_F(SimpleHandlerTest, PopupIsShownByTheHandlerThatTheObserverNames) {
  server_.Reply("/opener.html", 200, Page("opener", "<script>window.open('/popup.html')</script>"),
                "text/html");
  // The delay before the page closes itself leaves time to check its title and address while it is
  // open.
  server_.Reply("/popup.html", 200,
                Page("popup", "<script>setTimeout(function(){window.close()}, 300)</script>"),
                "text/html");
  BrowserFrame frame(800, 600);
  BrowserFrame popup_frame(400, 300);
  RecordingObserver observer;
  RecordingObserver popup_observer;
  auto popup = std::make_unique<CefSimplehandler>();
  // A handler without a browser counts as closing; this one gets its browser only when the pop-up
  // opens.
  EXPECT_TRUE(popup->IsBrowserClosing());
  popup->RegisterObserver(&popup_observer);
  // The pop-up is accepted by filling in the information during the notice: which handler takes
  // it, in which native window and at what size.
  observer.on_popup = [&](webhost::PopupWindowInfo* info) {
    info->handler = popup->getSimplehandler();
    info->native_view = popup_frame.native_view();
    info->width = 400;
    info->height = 300;
  };
  auto handler = Open(frame, server_.Url("/opener.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return popup_observer.HasTitle("popup"); }));
  EXPECT_EQ(observer.Count(webhost::kNotifyPopup), 1);
  EXPECT_STREQ(popup->currentUrl().data, server_.Url("/popup.html").c_str());
  // The page closes its own window: the pop-up's before-close notice.
  ASSERT_TRUE(PumpUntil([&] { return popup_observer.Count(webhost::kNotifyBeforeClose) == 1; }));
  EXPECT_TRUE(popup->IsBrowserClosing());
  // The notice went to the pop-up's own observer; the opener's hears nothing and its browser stays
  // open.
  EXPECT_EQ(observer.Count(webhost::kNotifyBeforeClose), 0);
  EXPECT_FALSE(handler->IsBrowserClosing());
  handler->RegisterObserver(nullptr);
  popup->RegisterObserver(nullptr);
}

TEST_F(SimpleHandlerTest, RefusedPopupLeavesTheOpenerAsItWas) {
  // window.open returns null when the window is refused. The script turns that into a title, which
  // is how the test learns of it.
  server_.Reply("/opener.html", 200,
                Page("opener",
                     "<script>var w = window.open('/title.html');"
                     "document.title = w ? 'opened' : 'refused'</script>"),
                "text/html");
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/opener.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle("refused"); }));
  EXPECT_EQ(observer.Count(webhost::kNotifyPopup), 1);
  handler->RegisterObserver(nullptr);
}

// The page asks to be kept on leaving, so the close cannot simply finish within the call. The test
// follows it through the loss of the native window to a single notice.
TEST_F(SimpleHandlerTest, CloseCompletesLaterWithOneBeforeCloseNotice) {
  server_.Reply("/leave.html", 200,
                Page("leave",
                     "<script>onbeforeunload = function(e){ e.preventDefault();"
                     " return 'stay'; }</script>"),
                "text/html");
  auto frame = std::make_unique<BrowserFrame>(800, 600);
  RecordingObserver observer;
  auto handler = Open(*frame, server_.Url("/leave.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle("leave"); }));
  handler->CloseAllBrowsers(false);
  // The closing state is set within the call, the notice comes only once the loop runs.
  EXPECT_TRUE(handler->IsBrowserClosing());
  EXPECT_EQ(observer.Count(webhost::kNotifyBeforeClose), 0);
  frame.reset();  // the client releases its native window at once
  ASSERT_TRUE(PumpUntil([&] { return observer.Count(webhost::kNotifyBeforeClose) == 1; }));
  // A second close after the first has completed must not raise another notice; the pumping gives
  // a stray one time to arrive.
  handler->CloseAllBrowsers(false);
  PumpFor(200);
  EXPECT_EQ(observer.Count(webhost::kNotifyBeforeClose), 1);
  // With the browser gone the address is a null pointer, not an empty string.
  EXPECT_EQ(handler->currentUrl().data, nullptr);
  handler->RegisterObserver(nullptr);
}

// Without a before-unload handler nothing holds the close up: the notice
// comes well before the 3 s fallback. A handler without a browser (the
// engine never started) completes its close too.
TEST_F(SimpleHandlerTest, CloseWithNothingToAskCompletesAtOnce) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  EXPECT_TRUE(handler->hasBrowser());
  QElapsedTimer timer;
  timer.start();
  handler->CloseAllBrowsers(false);
  // Closing is only requested by the call; the browser is still there until the loop has run.
  EXPECT_TRUE(handler->hasBrowser());
  ASSERT_TRUE(PumpUntil([&] { return observer.Count(webhost::kNotifyBeforeClose) == 1; }));
  // Half of the fallback time: a close that had waited for the fallback would miss this limit
  // clearly.
  EXPECT_LT(timer.elapsed(), 1500);
  EXPECT_FALSE(handler->hasBrowser());
  handler->RegisterObserver(nullptr);

  // With the engine down, Open yields a handler that has no browser. TearDown shuts the engine
  // down again, so a repeated call has to be accepted.
  CCefManager::getInstance()->uninitializeCef();
  RecordingObserver browserless_observer;
  auto browserless = Open(frame, server_.Url("/title.html"), &browserless_observer);
  EXPECT_TRUE(browserless->IsBrowserClosing());
  EXPECT_FALSE(browserless->hasBrowser());
  browserless->CloseAllBrowsers(false);
  EXPECT_TRUE(PumpUntil(
      [&] { return browserless_observer.Count(webhost::kNotifyBeforeClose) == 1; }, 1000));
  browserless->RegisterObserver(nullptr);
}

// Keyboard focus moves into the page when asked and when the client's
// native window gains focus.
TEST_F(SimpleHandlerTest, FocusMovesIntoTheEmbeddedPage) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  const unsigned long browser = handler->host()->window()->xid();
  handler->setBrowserFocus();
  EXPECT_TRUE(PumpUntil([&] { return webhost_test::FocusedXWindow() == browser; }));

  // The focus is moved away and seen to be gone first; otherwise the last wait would be met by the
  // focus set above.
  webhost_test::FocusRootXWindow();
  ASSERT_TRUE(PumpUntil([&] { return webhost_test::FocusedXWindow() != browser; }));
  QFocusEvent focus_in(QEvent::FocusIn);
  // The event is sent straight to the native window object, so the test does not depend on a
  // window manager to hand over the focus.
  QCoreApplication::sendEvent(frame.native(), &focus_in);
  EXPECT_TRUE(PumpUntil([&] { return webhost_test::FocusedXWindow() == browser; }));
  handler->RegisterObserver(nullptr);
}

TEST_F(SimpleHandlerTest, EmbeddedViewFollowsItsNativeView) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  const unsigned long browser = handler->host()->window()->xid();
  EXPECT_TRUE(
      PumpUntil([&] { return webhost_test::XWindowSize(browser) == std::make_pair(800, 600); }));
  // Only the Qt container is resized here; the browser's window has to follow without a call to
  // the handler.
  frame.container()->resize(520, 410);
  EXPECT_TRUE(PumpUntil([&] {
    return webhost_test::XWindowSize(browser) == std::make_pair(520, 410);
  })) << webhost_test::XWindowSize(browser).first;
  // The size is given in logical units and multiplied by the scale: 300 by 200 at 2.0 becomes 600
  // by 400 pixels.
  handler->reposCefBrowser(0, 0, 300, 200, 2.0f);
  EXPECT_TRUE(
      PumpUntil([&] { return webhost_test::XWindowSize(browser) == std::make_pair(600, 400); }));
  handler->RegisterObserver(nullptr);
}

// The page is drawn at its view's device scale, rounded to a whole one, and
// follows a change of scale (a move to a screen of another density); the
// zoom stays 1.
TEST_F(SimpleHandlerTest, PageIsDrawnAtTheDeviceScaleOfItsView) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  const unsigned long browser = handler->host()->window()->xid();
  WebKitWebView* view = handler->host()->view();
  // One scale with the expected window size in pixels and the expected script result, written as
  // device pixel ratio and inner size.
  struct Step {
    float ratio;
    std::pair<int, int> physical;
    const char* page;
  };
  // The window size uses the exact ratio, the page the rounded one. At 1.8 the window is 300 * 1.8
  // = 540 by 200 * 1.8 = 360 pixels; the page's ratio is 2, so it measures 540 / 2 = 270 by 360 /
  // 2 = 180. A ratio of 0 counts as 1.
  for (const Step& step :
       {Step{2.0f, {600, 400}, "2 300x200"}, Step{1.0f, {300, 200}, "1 300x200"},
        Step{1.8f, {540, 360}, "2 270x180"}, Step{0.0f, {300, 200}, "1 300x200"}}) {
    handler->reposCefBrowser(0, 0, 300, 200, step.ratio);
    EXPECT_TRUE(PumpUntil([&] { return webhost_test::XWindowSize(browser) == step.physical; }))
        << step.ratio;
    // The page takes up its new size some time after the window has it, so the script is asked
    // again until the answer fits.
    EXPECT_TRUE(PumpUntil([&] {
      return Evaluate(view, "devicePixelRatio + ' ' + innerWidth + 'x' + innerHeight") == step.page;
    })) << step.ratio
        << ": " << Evaluate(view, "devicePixelRatio + ' ' + innerWidth + 'x' + innerHeight");
    EXPECT_EQ(webkit_web_view_get_zoom_level(view), 1.0);
  }
  handler->RegisterObserver(nullptr);
}

TEST_F(SimpleHandlerTest, PageRequestsResizeTheTopLevelWindow) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  handler->host()->ResizeWindow(1024, 700);
  EXPECT_EQ(frame.top().size(), QSize(1024, 700));
  // A negative width makes the whole request void: the height is not applied on its own either,
  // and the size stays as it was.
  handler->host()->ResizeWindow(-1, 700);
  EXPECT_EQ(frame.top().size(), QSize(1024, 700));
  handler->RegisterObserver(nullptr);
}

TEST_F(SimpleHandlerTest, FailedLoadIsLogged) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  // Nothing listens on the port, so the connection is refused without a wait for a time limit.
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/gone";
  handler->LoadURL(unreachable.c_str());
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& line : callback_.logs()) {
      if (line.find("load failed " + unreachable) != std::string::npos)
        return true;
    }
    return false;
  })) << ::testing::PrintToString(callback_.logs());
  handler->RegisterObserver(nullptr);
}

// The title of the host's own error page; the tests wait for it to know that the page is up.
constexpr char kOwnPageTitle[] = "Page not loaded";

// True when at least the given number of log lines contain the text. A line counts once however
// often the text occurs in it, and further lines do no harm.
bool Logged(const webhost_test::RecordingCallback& callback,
            const std::string& part,
            size_t times) {
  size_t seen = 0;
  for (const std::string& line : callback.logs())
    seen += line.find(part) != std::string::npos;
  return seen >= times;
}

// A first load that fails shows the host's own page in place of the engine's
// text: the address, the reason and a reload that asks for the address again.
TEST_F(SimpleHandlerTest, RefusedFirstLoadShowsTheHostsPage) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/class";
  auto handler = Open(frame, refused, &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kOwnPageTitle); }));
  WebKitWebView* view = handler->host()->view();
  EXPECT_EQ(Evaluate(view, "document.getElementById('address').textContent"), refused);
  const std::string reason = Evaluate(view, "document.getElementById('reason').textContent");
  EXPECT_NE(reason.find("refused"), std::string::npos) << reason;
  EXPECT_TRUE(Logged(callback_, "webhost: load failed " + refused + ": " + reason, 1))
      << ::testing::PrintToString(callback_.logs());
  // The handler goes on naming the address that failed, not one for the error page.
  EXPECT_STREQ(handler->currentUrl().data, refused.c_str());

  // The button must ask for the failed address again. The server is still absent, so a second log
  // line for that address proves the attempt.
  Evaluate(view, "document.getElementById('reload').click()");
  EXPECT_TRUE(PumpUntil([&] { return Logged(callback_, "load failed " + refused, 2); }));
  // While the error page is not there the element is null and the script gives "null"; any other
  // text means the page is back.
  EXPECT_TRUE(PumpUntil(
      [&] { return Evaluate(view, "String(document.getElementById('reason'))") != "null"; }));
  EXPECT_STREQ(handler->currentUrl().data, refused.c_str());
  handler->RegisterObserver(nullptr);
}

// The engine does not know the test CA: the certificate is refused.
TEST_F(SimpleHandlerTest, UntrustedCertificateShowsTheHostsPage) {
  TestServer secure(TestServer::Scheme::kHttps);
  secure.Reply("/class", 200, Page("secure", "text"), "text/html");
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, secure.Url("/class"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kOwnPageTitle); }));
  // The wording comes from the engine, so the test asks only that there is a reason and that the
  // log repeats it.
  const std::string reason =
      Evaluate(handler->host()->view(), "document.getElementById('reason').textContent");
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(Logged(callback_, "webhost: load failed " + secure.Url("/class") + ": " + reason, 1))
      << ::testing::PrintToString(callback_.logs());
  handler->RegisterObserver(nullptr);
}

// A server that takes the connection and never answers ends as a failed load
// after the answer time: the host's page, or, over a page already shown, the
// page stays and hears of it.
TEST_F(SimpleHandlerTest, UnansweredLoadEndsAsFailed) {
  webhost::HostSettings settings = env_.settings();
  // Shortens the wait for an answer before the first load starts; the same 2000 ms appear as "2
  // seconds" in the reason.
  settings.load_answer_ms = 2000;
  webhost::SetHostSettings(settings);
  // Held requests may outlast the test's body; they hold on to what they read.
  struct Held {
    std::atomic<int> requests{0};
    std::atomic<bool> release{false};
  };
  auto held = std::make_shared<Held>();
  server_.Handle("/silent.html", [held](const httplib::Request&, httplib::Response& response) {
    // The counter is read before it is raised, so the requests see 0, 1 and 2. Only the second is
    // answered at once; the first and the third are held until release, or for about 60 s.
    if (held->requests++ != 1) {
      for (int waited = 0; !held->release && waited < 60000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Without this a reload could be served from the cache and the count of requests would no
    // longer match the test's steps.
    response.set_header("Cache-Control", "no-store");
    response.set_content(Page("answered", "text"), "text/html");
  });
  const std::string silent = server_.Url("/silent.html");
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, silent, &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kOwnPageTitle); }));
  WebKitWebView* view = handler->host()->view();
  EXPECT_EQ(Evaluate(view, "document.getElementById('reason').textContent"),
            "The server did not answer within 2 seconds.");
  EXPECT_TRUE(
      Logged(callback_,
             "webhost: load failed " + silent + ": The server did not answer within 2 seconds.", 1))
      << ::testing::PrintToString(callback_.logs());

  // The second request is the answered one and replaces the error page.
  handler->Reload();
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle("answered"); }));

  handler->Reload();
  // The first failure is already in the log, so the third request's failure is the second line.
  EXPECT_TRUE(PumpUntil([&] { return Logged(callback_, "load failed " + silent, 2); }));
  // Gives an error page time to appear, should one wrongly replace the page that is shown.
  PumpFor(300);
  EXPECT_EQ(Evaluate(view, "document.title"), "answered");
  // Lets the held requests finish now rather than at the end of their own limit.
  held->release = true;
  handler->RegisterObserver(nullptr);
}

// After a plain quit the loop goes on, and a nested loop (a modal dialog)
// still runs until it is ended.
TEST_F(SimpleHandlerTest, MessageLoopIgnoresAPlainQuit) {
  // The value -1 stays if the dialog never runs, which fails the check below.
  bool quit_seen = false;
  qint64 nested_ms = -1;
  // Each step starts from the one before, so that a busy machine cannot run
  // the dialog in the quit's own pass of the loop, before the loop runs again,
  // nor end it early.
  QTimer::singleShot(50, [&] {
    quit_seen = true;
    QCoreApplication::quit();
    QTimer::singleShot(50, [&] {
      QEventLoop dialog;
      QTimer::singleShot(150, &dialog, &QEventLoop::quit);
      QElapsedTimer nested;
      nested.start();
      dialog.exec();
      nested_ms = nested.elapsed();
      // This call ends the outer loop; the plain quit above must not.
      CCefManager::getInstance()->quitMessageLoop();
    });
  });
  QElapsedTimer clock;
  clock.start();
  CCefManager::getInstance()->runMessageLoop();
  EXPECT_TRUE(quit_seen);
  // The dialog lasts 150 ms and the whole run 50 + 50 + 150 = 250 ms; both limits leave 10 ms of
  // tolerance.
  EXPECT_GE(nested_ms, 140);
  EXPECT_GE(clock.elapsed(), 240);
}

TEST_F(SimpleHandlerTest, BuiltInStartPageLoads) {
  webhost::HostSettings settings = env_.settings();
  // Points the host at the test's resources, from which the start page and its configuration path
  // are taken.
  settings.resources_dir = QUORVAT_TEST_RESOURCES_DIR;
  CCefManager::getInstance()->setSettings(settings);
  DllString start = WebHost_GetBrowserDefaulURL();
  ASSERT_NE(start.data, nullptr);
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, start.data, &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle("QUORVA TEACHER"); }));
  // Without the helper module the page says so instead of failing.
  std::string status;
  EXPECT_TRUE(PumpUntil([&] {
    // Until the page's script has set startReport the expression gives "undefined", and the wait
    // goes on.
    status = Evaluate(handler->host()->view(), "String(window.startReport && startReport.status)");
    return status.find("native objects are missing") != std::string::npos;
  })) << status;
  // It names the configuration file where the classroom address goes.
  EXPECT_EQ(Evaluate(handler->host()->view(), "startReport['config-path']"),
            std::string(" (") + QUORVAT_TEST_RESOURCES_DIR + "/config.json)");
  handler->RegisterObserver(nullptr);
}

}  // namespace

namespace {

// With a module in the web process, the messages travel for real.
class RendererChannelTest : public SimpleHandlerTest {
 protected:
  // The module's directory has to be set before the base SetUp starts the engine.
  void SetUp() override {
    webhost::HostSettings settings = env_.settings();
    settings.helper_dir = WEBHOST_ECHO_EXTENSION_DIR;
    CCefManager::getInstance()->setSettings(settings);
    SimpleHandlerTest::SetUp();
  }

  // Waits until some log line contains the text. Lines from earlier in the test count too, so each
  // wait needs a text of its own.
  bool WaitForLog(const std::string& part) {
    return PumpUntil([&] {
      for (const std::string& line : callback_.logs()) {
        if (line.find(part) != std::string::npos)
          return true;
      }
      return false;
    });
  }
};

TEST_F(RendererChannelTest, RendererReportsItsProcessIdAndStartUpStrings) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.Count(webhost::kNotifyRenderProcessId) == 1; }));
  const int pid = handler->renderProcessId();
  EXPECT_GT(pid, 0);
  // The page runs in a process of its own, so the id reported must differ from the test's.
  EXPECT_NE(pid, getpid());
  // The start-up strings are printed in GVariant text form, where <...> marks a boxed value; empty
  // strings keep their places.
  EXPECT_TRUE(WaitForLog("init [<'1.2.3'>, <''>, <'{\"version\":\"1.2.3\",\"ua\":\"UA\"}'>, <''>]"))
      << ::testing::PrintToString(callback_.logs());
  test_support::TempDir dir;
  EXPECT_TRUE(WebHost_RenderDump(pid, dir.Path("r.dmp").c_str()));
  handler->RegisterObserver(nullptr);
}

TEST_F(RendererChannelTest, MessagesToTheRendererKeepTheirLayout) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  handler->SendOpenClass("room \xe8\xaf\xbe", 7);
  handler->SendFaceVendor("vendor-x");
  handler->SendMenuAdvice();
  // The text is boxed as a string and the number as an integer, in the order in which they were
  // passed. An empty list is printed with its type, @av, because it has no element to show it.
  EXPECT_TRUE(WaitForLog("echo msg_openClass [<'room \xe8\xaf\xbe'>, <7>]"))
      << ::testing::PrintToString(callback_.logs());
  EXPECT_TRUE(WaitForLog("echo msg_face_vendor [<'vendor-x'>]"));
  EXPECT_TRUE(WaitForLog("echo msg_menu_advice @av []"));
  handler->RegisterObserver(nullptr);
}

// A new window that no handler takes, and a load that fails, are told to the
// page that asked for them.
TEST_F(RendererChannelTest, RefusedPopupAndFailedLoadReachThePage) {
  server_.Reply("/opener.html", 200, Page("opener", "<script>window.open('/title.html')</script>"),
                "text/html");
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/opener.html"), &observer);
  EXPECT_TRUE(WaitForLog("echo msg_popUpUrl [<'" + server_.Url("/title.html") + "'>]"))
      << ::testing::PrintToString(callback_.logs());
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  handler->LoadURL(unreachable.c_str());
  EXPECT_TRUE(WaitForLog("echo msg_showErrPage [<'" + unreachable + "'>]"));
  // A page was already shown, so the failed load leaves it and its address in place and only sends
  // the page a message; a failed first load would show the host's own page.
  EXPECT_STREQ(handler->currentUrl().data, server_.Url("/opener.html").c_str());
  handler->RegisterObserver(nullptr);
}

TEST_F(RendererChannelTest, MalformedMessagesAreDroppedWithALogLine) {
  BrowserFrame frame(800, 600);
  RecordingObserver observer;
  auto handler = Open(frame, server_.Url("/title.html"), &observer);
  ASSERT_TRUE(PumpUntil([&] { return observer.HasTitle(kTitle); }));
  // The body is a tuple holding a string, where messages otherwise carry an array of variants. The
  // name is a valid one, so it is the layout alone that gets it dropped.
  WebKitUserMessage* message =
      webkit_user_message_new("msg_set_window_title", g_variant_new("(s)", "not av"));
  // A new message has a floating reference; sinking it makes the test an owner, so the message
  // outlasts the signal and is released below.
  g_object_ref_sink(message);
  gboolean handled = FALSE;
  // Emitting the signal on the view takes the path of a message from the web process, without
  // needing a module that sends a malformed one.
  g_signal_emit_by_name(handler->host()->view(), "user-message-received", message, &handled);
  g_object_unref(message);
  EXPECT_TRUE(WaitForLog("malformed message msg_set_window_title"));
  // The log line is written by then, so a title taken from the message would already have been
  // recorded.
  EXPECT_FALSE(observer.HasTitle("not av"));
  handler->RegisterObserver(nullptr);
}

}  // namespace
