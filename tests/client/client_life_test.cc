// The real client process under X: its window, its page, its start-up
// clean-up, its log and every way it ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/client_e2e.h"
#include "tests/client/client_run.h"
#include "tests/client/x_session.h"
#include "tests/support/object_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace client_test {
namespace {

using test_support::ReadFile;
using test_support::TestServer;
using test_support::WriteFile;

constexpr char kWindowName[] = "QUORVAT Test Window";
constexpr Rgb kWhite{0xff, 0xff, 0xff};

// The quit confirmation (424 x 115): "no" and "yes" are 40 x 24, 10 apart,
// 15 from the right and 11 from the bottom.
constexpr int kYesX = 424 - 15 - 20;
constexpr int kNoX = 424 - 15 - 40 - 10 - 20;
constexpr int kAnswerY = 115 - 11 - 12;

std::string Page(const std::string& title, const std::string& colour, const std::string& script) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title><style>html,body{margin:0;height:100%;background:" + colour +
         "}</style><script>" + script + "</script></head><body></body></html>";
}

class ClientLifeTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_FALSE(screen_.display().empty());
    ASSERT_TRUE(x_.ok());
    server_.Reply("/main.html", 200,
                  Page("Klasse \xc3\xa4\xc3\xb6 \xe2\x80\x94 \xe8\xaf\xbe\xe5\xa0\x82", "#12ab34",
                       "addEventListener('load', () => fetch('/loaded'))"),
                  "text/html");
  }

  std::unique_ptr<ClientInstall> Install(const std::string& start_path = "/main.html") {
    return std::make_unique<ClientInstall>(ConfigJson(server_.Url(start_path)),
                                           PublicConfigJson(kWindowName));
  }

  // The client's top-level windows with the product's name, main first.
  std::vector<XWindow> NamedWindows(ClientProcess& client) {
    std::vector<XWindow> named;
    for (XWindow window : x_.WindowsOf(client.pid()))
      if (x_.Title(window) == kWindowName)
        named.push_back(window);
    std::sort(named.begin(), named.end(), [&](XWindow a, XWindow b) {
      return x_.Geometry(a).width * x_.Geometry(a).height >
             x_.Geometry(b).width * x_.Geometry(b).height;
    });
    return named;
  }

  XWindow MainWindowOf(ClientProcess& client) {
    XWindow main = 0;
    WaitFor([&] {
      const std::vector<XWindow> named = NamedWindows(client);
      main = named.empty() ? 0 : named.front();
      return main != 0;
    });
    return main;
  }

  // A mapped window of the client other than the named ones: a dialog.
  XWindow DialogOf(ClientProcess& client) {
    XWindow dialog = 0;
    WaitFor([&] {
      for (XWindow window : x_.WindowsOf(client.pid()))
        if (x_.Title(window) != kWindowName && x_.Geometry(window).width == 424)
          dialog = window;
      return dialog != 0;
    });
    return dialog;
  }

  bool PageShown(const Rect& window) {
    return WaitFor([&] {
      return x_.Share({window.x + 20, window.y + kCaptionHeight + 20, window.width - 40,
                       window.height - kCaptionHeight - 40},
                      kPage) > 0.95;
    });
  }

  void Answer(XWindow dialog, int x) {
    const Rect geometry = x_.Geometry(dialog);
    x_.Click(geometry.x + x, geometry.y + kAnswerY);
  }

  // The client has loaded its page, which fetches "/loaded" then.
  bool PageLoaded() {
    return server_.WaitForRequests("/loaded", 1, std::chrono::milliseconds(20000));
  }

  void ExpectCleanExit(ClientProcess& client, int timeout_ms = 10000) {
    EXPECT_EQ(client.WaitExit(timeout_ms), 0) << client.Errors();
    EXPECT_TRUE(NoProcessLeft());
  }

  // Asked to quit, it ends cleanly.
  void ExpectCleanQuit(ClientProcess& client) {
    client.Signal(SIGTERM);
    ExpectCleanExit(client);
  }

  std::string OneLog(const ClientInstall& install) {
    const std::vector<std::string> files = install.LogFiles();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? "" : ReadFile(files.front());
  }

  // Tests run side by side: each has a screen of its own, so that no other
  // test's windows stand over its clicks and pictures.
  client_test::OwnXServer screen_{1280, 800};
  XSession x_{screen_.display()};
  TestServer server_;
  std::atomic<bool> release_close_{false};
};

// Every line once and the lines in the order given.
void ExpectLinesInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t from = 0;
  for (const std::string& line : lines) {
    const size_t at = log.find(line, from);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << " twice";
    from = at + line.size();
  }
}

TEST_F(ClientLifeTest, StartShowsThePageUnderItsCaptionOnAFreshCache) {
  auto install = Install();
  const std::string cache = install->data_home() + "/" + kUa + "/Partitions/quorva/Cache";
  const std::string outside = install->dir().Path("outside");
  WriteFile(cache + "/entry", "cached");
  WriteFile(outside + "/keep", "sentinel");
  std::filesystem::create_directory_symlink(outside, cache + "/link");

  ClientProcess client(*install, {}, screen_.display());
  ASSERT_TRUE(PageLoaded());
  const XWindow main = MainWindowOf(client);
  ASSERT_NE(main, 0u);
  const Rect geometry = x_.Geometry(main);
  EXPECT_TRUE(PageShown(geometry));
  EXPECT_GT(x_.Share({geometry.x + 300, geometry.y + 2, 200, 4}, kCaption), 0.95);
  EXPECT_FALSE(test_support::Exists(cache + "/entry"));
  EXPECT_EQ(ReadFile(outside + "/keep"), "sentinel");

  ExpectCleanQuit(client);
  ExpectLinesInOrder(OneLog(*install),
                     {"--browser size : width=", "--close by quit", "--browser_destroyed_ = true"});
}

// As built, the browser keeps its data in the folder whose cache the client
// clears at start: the bundle's two configurations name the same folder.
TEST_F(ClientLifeTest, ShippedConfigurationsShareTheBrowsersDataFolder) {
  ClientInstall install(client_test::BuiltResource("config.json"),
                        client_test::BuiltResource("public_config.json"));
  const std::string data = install.data_home() + "/QUORVATEACHER/Partitions/quorva";
  WriteFile(data + "/Cache/entry", "cached");

  ClientProcess client(install, {}, screen_.display());
  EXPECT_TRUE(WaitFor([&] { return test_support::Exists(data + "/Cache/WebKitCache"); }));
  EXPECT_FALSE(test_support::Exists(data + "/Cache/entry"));
  EXPECT_FALSE(test_support::Exists(install.data_home() + "/Partitions"));

  ExpectCleanQuit(client);
}

// A second start raises the running client and ends; it must not delete
// the running client's browser cache.
TEST_F(ClientLifeTest, SecondStartLeavesTheRunningClientAlone) {
  auto install = Install();
  ClientProcess first(*install, {}, screen_.display());
  ASSERT_TRUE(PageLoaded());
  const std::string in_use = install->data_home() + "/" + kUa + "/Partitions/quorva/Cache/in-use";
  WriteFile(in_use, "cached");

  ClientProcess second(*install, {}, screen_.display());
  EXPECT_EQ(second.WaitExit(5000), 0) << second.Errors();
  EXPECT_TRUE(test_support::Exists(in_use));
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(server_.RequestCount("/loaded"), 1u);

  ExpectCleanQuit(first);
}

// Back, forward, reload and home clear the caption until the page reports
// its title again; here the reloaded page is held back long enough to see it.
TEST_F(ClientLifeTest, NavigationClearsTheCaptionUntilTheNewTitle) {
  std::atomic<int> loads{0};
  const std::string page = Page("Klasse \xc3\xa4\xc3\xb6 \xe2\x80\x94 \xe8\xaf\xbe\xe5\xa0\x82",
                                "#12ab34", "addEventListener('load', () => fetch('/loaded'))");
  server_.Handle("/main.html", [&](const httplib::Request&, httplib::Response& response) {
    if (loads++ > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    response.set_header("Cache-Control", "no-store");
    response.set_content(page, "text/html");
  });
  auto install = Install();
  ClientProcess client(*install, {}, screen_.display());
  ASSERT_TRUE(PageLoaded());
  const XWindow main = MainWindowOf(client);
  ASSERT_NE(main, 0u);
  const Rect geometry = x_.Geometry(main);
  const Rect title{geometry.x + geometry.width / 2 - 150, geometry.y + 5, 300, kCaptionHeight - 10};
  auto title_shown = [&] { return x_.Share(title, kTitleText, 60) > 0.01; };
  ASSERT_TRUE(WaitFor(title_shown));

  x_.Click(geometry.x + kReloadButtonX, geometry.y + kCaptionHeight / 2);
  EXPECT_TRUE(WaitFor([&] { return !title_shown(); }, 1500));
  EXPECT_TRUE(WaitFor(title_shown));
  EXPECT_EQ(loads.load(), 2);

  ExpectCleanQuit(client);
}

// Pages open pop-up windows; each browser keeps one, and the pop-ups close
// with the main window.
TEST_F(ClientLifeTest, PopupWindowsShowTheirPageOneAtATime) {
  const Rgb first{0x30, 0x50, 0xd0};
  const Rgb second{0xd0, 0x50, 0x30};
  std::atomic<bool> release{false};
  server_.Handle("/next", [&](const httplib::Request&, httplib::Response& response) {
    WaitFor([&] { return release.load(); }, 20000);
    response.set_content("go", "text/plain");
  });
  server_.Reply("/opener.html", 200,
                Page("opener", "#12ab34",
                     "addEventListener('load', () => { fetch('/loaded');"
                     " window.open('/first.html');"
                     " fetch('/next').then(() => window.open('/second.html')); })"),
                "text/html");
  server_.Reply("/first.html", 200, Page("first", "#3050d0", ""), "text/html");
  server_.Reply("/second.html", 200, Page("second", "#d05030", ""), "text/html");
  auto install = Install("/opener.html");
  ClientProcess client(*install, {}, screen_.display());
  ASSERT_TRUE(PageLoaded());

  auto popup_shows = [&](const Rgb& colour) {
    return WaitFor([&] {
      const std::vector<XWindow> named = NamedWindows(client);
      if (named.size() != 2)
        return false;
      const Rect popup = x_.Geometry(named.back());
      return x_.Share({popup.x + 20, popup.y + kCaptionHeight + 20, popup.width - 40,
                       popup.height - kCaptionHeight - 40},
                      colour) > 0.95;
    });
  };
  ASSERT_TRUE(popup_shows(first));
  const std::vector<XWindow> named = NamedWindows(client);
  const Rect main = x_.Geometry(named.front());
  const Rect popup = x_.Geometry(named.back());
  EXPECT_EQ(popup.x - main.x, 40);
  EXPECT_EQ(popup.y - main.y, 40);
  EXPECT_EQ(popup.width, main.width - 40);

  release = true;
  EXPECT_TRUE(popup_shows(second));

  x_.RequestClose(named.front());
  const XWindow dialog = DialogOf(client);
  ASSERT_NE(dialog, 0u);
  Answer(dialog, kYesX);
  ExpectCleanExit(client);
}

// The caption's third button, the full-screen one: after the left margin
// (15), close and minimise (12 each, 8 apart).
constexpr int kFullScreenButtonX = 15 + 2 * (12 + 8) + 6;
constexpr int kCaptionButtonY = kCaptionHeight / 2;
constexpr int kCloseButtonX = 15 + 6;
constexpr Rgb kCloseRed{255, 95, 87};

// Full screen leaves no caption; the pointer at the top edge brings it back
// over the page, and its full-screen button restores the window.
TEST_F(ClientLifeTest, FullScreenAndBackByThePointerAtTheTopEdge) {
  auto install = Install();
  ClientProcess client(*install, {}, screen_.display());
  ASSERT_TRUE(PageLoaded());
  const XWindow main = MainWindowOf(client);
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(PageShown(x_.Geometry(main)));
  const Rect top_strip{300, 2, 400, 6};
  auto caption_shown = [&] { return x_.Share(top_strip, kCaption) > 0.95; };
  auto page_at_top = [&] { return x_.Share(top_strip, kPage) > 0.95; };
  ASSERT_TRUE(caption_shown());

  x_.Click(kFullScreenButtonX, kCaptionButtonY);
  if (screen_.has_window_manager()) {
    EXPECT_TRUE(WaitFor([&] { return x_.FullScreen(main); }));
  }
  ASSERT_TRUE(WaitFor(page_at_top)) << "the caption went";

  x_.MovePointer(640, 0);
  ASSERT_TRUE(WaitFor(caption_shown)) << "the caption comes over the page";
  x_.MovePointer(640, 300);
  ASSERT_TRUE(WaitFor(page_at_top)) << "and goes with the pointer";

  x_.MovePointer(640, 0);
  ASSERT_TRUE(WaitFor(caption_shown));
  x_.Click(kFullScreenButtonX, kCaptionButtonY);
  if (screen_.has_window_manager()) {
    EXPECT_TRUE(WaitFor([&] { return !x_.FullScreen(main); }));
  }
  x_.MovePointer(640, 300);
  // Back in its place: the caption stays with the pointer away, the page
  // lies below it.
  EXPECT_TRUE(WaitFor([&] { return caption_shown() && PageShown(x_.Geometry(main)); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(caption_shown());
  // The window stayed active, so its buttons keep their colours.
  EXPECT_TRUE(x_.Pixel(kCloseButtonX, kCaptionButtonY).Near(kCloseRed, 30));

  ExpectCleanQuit(client);
}

// A window never resized before takes the pointer at its right and bottom
// edges over the page, not only at caption height.
TEST_F(ClientLifeTest, RightAndBottomEdgesResizeOverThePageRightAfterStart) {
  auto install = Install();
  ClientProcess client(*install, {}, screen_.display());
  ASSERT_TRUE(PageLoaded());
  const XWindow main = MainWindowOf(client);
  ASSERT_NE(main, 0u);
  const Rect start = x_.Geometry(main);
  ASSERT_TRUE(PageShown(start));

  // The dragged side goes to the pointer's pixel.
  const int right = start.x + start.width - 2;
  x_.Drag(right, start.y + start.height / 2, right - 100, start.y + start.height / 2);
  EXPECT_TRUE(WaitFor([&] { return x_.Geometry(main).width == right - 100 - start.x + 1; }))
      << x_.Geometry(main).width;
  const int bottom = start.y + start.height - 2;
  x_.Drag(start.x + start.width / 3, bottom, start.x + start.width / 3, bottom - 80);
  EXPECT_TRUE(WaitFor([&] { return x_.Geometry(main).height == bottom - 80 - start.y + 1; }))
      << x_.Geometry(main).height;
  const Rect now = x_.Geometry(main);
  EXPECT_EQ(now.x, start.x);
  EXPECT_EQ(now.y, start.y);
  EXPECT_TRUE(PageShown(now));

  ExpectCleanQuit(client);
}

// Without a runtime folder the one-client lock lies in a data folder that a
// fresh profile does not have yet: the first start makes it, private, and a
// second start leaves the first alone.
TEST_F(ClientLifeTest, SecondStartOnAFreshProfileWithoutRuntimeFolder) {
  auto install = Install();
  const std::string data = install->dir().Path("fresh/profile/share");
  const std::vector<std::string> environment = {"XDG_RUNTIME_DIR", "XDG_DATA_HOME=" + data};
  ClientProcess first(*install, environment, screen_.display());
  ASSERT_TRUE(PageLoaded());
  struct stat info;
  ASSERT_EQ(stat((data + "/QUORVATEACHER").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ClientProcess second(*install, environment, screen_.display());
  EXPECT_EQ(second.WaitExit(5000), 0) << second.Errors();
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(server_.RequestCount("/loaded"), 1u);
  EXPECT_EQ(x_.WindowsOf(first.pid()).size(), 1u);

  ExpectCleanQuit(first);
}

// The close rule (here the quit signal) closes every window, each with its
// own close, though the pop-up holds its close back while its browser lives:
// the client ends every time, whichever window comes first.
TEST_F(ClientLifeTest, CloseRuleWithAPopupOpenEndsTheClientEveryTime) {
  constexpr int kRuns = 10;
  server_.Reply("/opener.html", 200,
                Page("opener", "#12ab34",
                     "addEventListener('load', () => { window.open('/popup.html');"
                     " fetch('/loaded'); })"),
                "text/html");
  server_.Reply("/popup.html", 200,
                Page("popup", "#3050d0", "addEventListener('load', () => fetch('/popped'))"),
                "text/html");
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto install = Install("/opener.html");
    ClientProcess client(*install, {}, screen_.display());
    ASSERT_TRUE(server_.WaitForRequests("/popped", run + 1, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(WaitFor([&] { return NamedWindows(client).size() == 2; }));
    ExpectCleanQuit(client);
    if (HasFailure())
      break;
  }
}

constexpr char kReportTitle[] = "Provide Advice / Report Bugs";

// The feedback road through the client's own windows.
class ClientFeedbackTest : public ClientLifeTest {
 public:
  void Prepare(const std::string& start_path = "/main.html") {
    install_ = Install(start_path);
    // Save and Report makes the Desktop folder the user folders name.
    WriteFile(install_->dir().Path("config/user-dirs.dirs"),
              "XDG_DESKTOP_DIR=\"" + desktop() + "\"\n");
    std::filesystem::create_directories(install_->dir().Path("tmp"));
  }

  std::vector<std::string> Environment() const {
    return {"XDG_CONFIG_HOME=" + install_->dir().Path("config"),
            "TMPDIR=" + install_->dir().Path("tmp")};
  }

  std::string desktop() const { return install_->dir().Path("Desktop"); }
  std::string shutter_copy() const {
    return install_->dir().Path("tmp/quorvat-" + std::to_string(getuid()) + "/snapshot.mp3");
  }

  // The client's window with this title once it is mapped; 0 when none came.
  XWindow Titled(ClientProcess& client, const std::string& title) {
    XWindow found = 0;
    WaitFor([&] {
      for (XWindow window : x_.WindowsOf(client.pid()))
        if (x_.Title(window) == title)
          found = window;
      return found != 0;
    });
    return found;
  }

  // The report form once the client shows it painted; empty when it did
  // not come.
  Rect ReportForm(ClientProcess& client) {
    const XWindow report = Titled(client, kReportTitle);
    if (!report)
      return {};
    const Rect form = x_.Geometry(report);
    return WaitFor([&] { return x_.Share(form, kWhite) > 0.6; }) ? form : Rect{};
  }

  // Fills the form by pointer and keys, at its rows from its layout: the
  // category `downs` rows down the list, the description typed, the
  // consent line; then Confirm at the lower right.
  void Submit(ClientProcess& client,
              const Rect& form,
              int downs,
              const std::vector<const char*>& description) {
    const size_t windows = x_.WindowsOf(client.pid()).size();
    x_.Click(form.x + 200, form.y + 62);
    ASSERT_TRUE(WaitFor([&] { return x_.WindowsOf(client.pid()).size() > windows; }))
        << "the category list opens";
    for (int down = 0; down < downs; ++down)
      x_.Key("Down");
    x_.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return x_.WindowsOf(client.pid()).size() == windows; }));
    x_.Click(form.x + 250, form.y + 130);
    for (const char* key : description)
      x_.Key(key);
    x_.Click(form.x + 60, form.y + 207);
    x_.Click(form.x + 470, form.y + 333);
  }

  std::unique_ptr<ClientInstall> install_;
};

// The page's snapshot request opens the report form at once: no shutter, no
// picture in its tiles. The quit signal during the form ends the client.
TEST_F(ClientFeedbackTest, SnapshotRequestOpensTheReport) {
  server_.Reply("/snapshot.html", 200,
                Page("snapshot", "#12ab34",
                     "addEventListener('load', () => { ZaVozodu.openSnapshot();"
                     " fetch('/loaded'); })"),
                "text/html");
  Prepare("/snapshot.html");
  ClientProcess client(*install_, Environment(), screen_.display());
  ASSERT_TRUE(PageLoaded());
  const XWindow report = Titled(client, kReportTitle);
  ASSERT_NE(report, 0u);
  const Rect form = x_.Geometry(report);
  EXPECT_EQ(form.width, 517);
  EXPECT_EQ(form.height, 362);
  EXPECT_TRUE(WaitFor([&] { return x_.Share(form, kWhite) > 0.6; }));
  EXPECT_EQ(x_.Share(form, kPage), 0.0);
  EXPECT_FALSE(test_support::Exists(shutter_copy()));

  ExpectCleanQuit(client);
}

// A report made in the client reaches the local services whole: the
// category, description and consent given by pointer and keys, the log
// package in the object store and one record that names them all.
TEST_F(ClientFeedbackTest, AReportReachesTheServicesWhole) {
  constexpr char kCategories[] = "/rest/classroomgw/api/noncore/user/advice/categorylist";
  constexpr char kRecordPath[] = "/topics/app_teacher_pc_feedback";
  constexpr char kBase[] = "https://files.example.test/";
  server_.Reply(kCategories, 200,
                "{\"success\":true,\"data\":[{\"id\":21,\"categoryName\":\"Whiteboard\"},"
                "{\"id\":22,\"categoryName\":\"Sound\"}]}",
                "application/json");
  server_.Reply("/snapshot.html", 200,
                Page("snapshot", "#12ab34",
                     "addEventListener('load', () => { ZaVozodu.openSnapshot();"
                     " fetch('/loaded'); })"),
                "text/html");
  test_support::ObjectStore store;
  TestServer records(TestServer::Scheme::kHttps);
  records.Reply(kRecordPath, 200, "{}", "application/json");
  const std::string ca = test_support::TestCa::Get().ca_file;
  Prepare("/snapshot.html");
  std::vector<std::string> environment = Environment();
  environment.insert(
      environment.end(),
      {"QUORVAT_STORE_UPLOAD_URL=" + store.UploadUrl(),
       "QUORVAT_STORE_UPLOAD_TOKEN=" + store.BucketToken(),
       std::string("QUORVAT_STORE_DOWNLOAD_BASE=") + kBase, "QUORVAT_STORE_CA_FILE=" + ca,
       "QUORVAT_FEEDBACK_URL=" + records.Url(kRecordPath), "QUORVAT_FEEDBACK_CA_FILE=" + ca});
  ClientProcess client(*install_, environment, screen_.display());
  ASSERT_TRUE(server_.WaitForRequests(kCategories, 1, std::chrono::milliseconds(20000)));
  const Rect form = ReportForm(client);
  ASSERT_GT(form.width, 0);
  ASSERT_NO_FATAL_FAILURE(Submit(client, form, 2, {"n", "o", "space", "s", "o", "u", "n", "d"}));

  // The success panel's green mark, centred under the caption.
  constexpr Rgb kGreen{0x35, 0xC2, 0x6B};
  EXPECT_TRUE(WaitFor([&] {
    return x_.Share({form.x + form.width / 2 - 30, form.y + 79, 60, 60}, kGreen, 24) > 0.3;
  }));
  ASSERT_EQ(records.RequestCount(kRecordPath), 1u);
  const QJsonObject value = QJsonDocument::fromJson(records.Requests()[0].body.c_str())
                                .object()["records"]
                                .toArray()
                                .at(0)
                                .toObject()["value"]
                                .toObject();
  EXPECT_EQ(value["adviceTypeId"].toInt(), 22);
  EXPECT_EQ(value["adviceTypeText"].toString(), " Sound");
  EXPECT_EQ(value["msg"].toString(), "no sound");
  const QJsonArray logs = value["extra"].toObject()["log"].toArray();
  ASSERT_EQ(logs.size(), 1);
  const std::string address = logs[0].toString().toStdString();
  ASSERT_EQ(address.rfind(kBase, 0), 0u) << address;
  std::string zip;
  ASSERT_TRUE(store.Stored(address.substr(std::strlen(kBase)), &zip));
  // A zip's local headers name its entries in the clear.
  EXPECT_EQ(zip.rfind("PK\x03\x04", 0), 0u);
  EXPECT_NE(zip.find(".dmp"), std::string::npos);
  const std::vector<std::string> logs_written = install_->LogFiles();
  ASSERT_EQ(logs_written.size(), 1u);
  EXPECT_NE(zip.find(std::filesystem::path(logs_written[0]).filename().string()),
            std::string::npos);

  ExpectCleanQuit(client);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(install_->dir().Path("tmp")))
    EXPECT_TRUE(entry.path().extension() != ".zip" && entry.path().extension() != ".dmp")
        << entry.path();
}

// The quit signal while the report's log step runs (the log dumped and
// zipped on the dialog's worker) ends the client at once and cleanly, with
// one log file that ends with the quit, whenever the step's later lines
// come: before the log's end they are in it, after it they go to standard
// error. The page's own lines make the log longer from run to run, so that
// the step ends before, during and after the tear-down.
TEST_F(ClientFeedbackTest, QuitSignalDuringTheLogStepEndsCleanly) {
  constexpr char kCategories[] = "/rest/classroomgw/api/noncore/user/advice/categorylist";
  server_.Reply(kCategories, 200,
                "{\"success\":true,\"data\":[{\"id\":21,\"categoryName\":\"Sound\"}]}",
                "application/json");
  test_support::ObjectStore store;
  for (int filler_lines : {300, 1500, 6000}) {
    SCOPED_TRACE(filler_lines);
    const std::string page = "/filler" + std::to_string(filler_lines) + ".html";
    server_.Reply(page, 200,
                  Page("snapshot", "#12ab34",
                       "addEventListener('load', () => { const line = 'x'.repeat(1000);"
                       " for (let i = 0; i < " +
                           std::to_string(filler_lines) +
                           "; ++i) ZaVozodu.log('filler ' + i + ' ' + line);"
                           " ZaVozodu.openSnapshot(); })"),
                  "text/html");
    Prepare(page);
    std::vector<std::string> environment = Environment();
    environment.insert(environment.end(),
                       {"QUORVAT_STORE_UPLOAD_URL=" + store.UploadUrl(),
                        "QUORVAT_STORE_UPLOAD_TOKEN=" + store.BucketToken(),
                        "QUORVAT_STORE_CA_FILE=" + test_support::TestCa::Get().ca_file});
    const size_t asked = server_.RequestCount(kCategories);
    ClientProcess client(*install_, environment, screen_.display());
    ASSERT_TRUE(server_.WaitForRequests(kCategories, asked + 1, std::chrono::milliseconds(20000)));
    const Rect form = ReportForm(client);
    ASSERT_GT(form.width, 0);
    ASSERT_NO_FATAL_FAILURE(Submit(client, form, 1, {"a"}));

    // The step writes the log out right before it zips it.
    std::string log_path;
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::vector<std::string> files = install_->LogFiles();
          log_path = files.empty() ? "" : files.front();
          return !log_path.empty() && ReadFile(log_path).find("Generate dmp") != std::string::npos;
        },
        30000));
    ExpectCleanQuit(client);
    const std::string errors = client.Errors();
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(install_->LogFiles().size(), 1u) << "no second log";
    const std::string log = ReadFile(log_path);
    EXPECT_NE(log.find("UninstallCatch when Quit!\r\n"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << "whole lines only";
    // Lines after the end are the log's own lines on standard error, not its
    // debug echo (which names its category first), and not in the file.
    static const std::regex kLate("(^|\n)(\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d_\\d{3} [^\r\n]*)\r\n");
    for (std::sregex_iterator late(errors.begin(), errors.end(), kLate), end; late != end; ++late)
      EXPECT_EQ(log.find((*late)[2].str()), std::string::npos) << (*late)[2].str();
  }
}

// On a 1024 x 576 screen the window takes the screen and its minimum size
// gives way in height.
TEST_F(ClientLifeTest, SmallScreenLowersTheMinimumSize) {
  client_test::OwnXServer small(1024, 576);
  ASSERT_FALSE(small.display().empty());
  XSession x(small.display());
  ASSERT_TRUE(x.ok());
  auto install = Install();
  ClientProcess client(*install, {}, small.display());
  ASSERT_TRUE(PageLoaded());
  XWindow main = 0;
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<XWindow> windows = x.WindowsOf(client.pid());
    for (XWindow window : windows)
      if (x.Title(window) == kWindowName)
        main = window;
    return main != 0;
  }));
  const Rect geometry = x.Geometry(main);
  EXPECT_EQ(geometry.width, 1024);
  EXPECT_EQ(geometry.height, 576);
  EXPECT_EQ(x.MinimumSize(main), std::make_pair(800, 576));
  ExpectCleanQuit(client);
}

struct Ending {
  const char* name;
  const char* start_path;
  // Runs against the started client, once its page has loaded (or, without
  // a browser, once its window shows).
  std::function<void(ClientLifeTest&, ClientProcess&, XWindow)> act;
  bool without_browser = false;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class ClientEndingTest : public ClientLifeTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ClientEndingTest, EndsWithStatusZeroAndLeavesNoProcess) {
  const Ending& ending = GetParam();
  server_.Reply("/closing.html", 200,
                Page("closing", "#12ab34",
                     "addEventListener('load', () => { fetch('/loaded');"
                     " fetch('/close-now').then(() => window.close()); })"),
                "text/html");
  server_.Handle("/close-now", [this](const httplib::Request&, httplib::Response& response) {
    WaitFor([this] { return release_close_.load(); }, 20000);
    response.set_content("close", "text/plain");
  });
  auto install = Install(ending.start_path);
  std::vector<std::string> environment;
  if (ending.without_browser) {
    // The browser's data folder cannot be made: the engine does not start.
    WriteFile(install->dir().Path("data-is-a-file"), "");
    environment.push_back("XDG_DATA_HOME=" + install->dir().Path("data-is-a-file"));
  }
  ClientProcess client(*install, environment, screen_.display());
  if (!ending.without_browser) {
    ASSERT_TRUE(PageLoaded());
  }
  const XWindow main = MainWindowOf(client);
  ASSERT_NE(main, 0u);
  ending.act(*this, client, main);
  ExpectCleanExit(client);
}

void CloseAndAnswer(ClientLifeTest& test, ClientProcess& client, XWindow main, int answer_x) {
  test.x_.RequestClose(main);
  const XWindow dialog = test.DialogOf(client);
  ASSERT_NE(dialog, 0u);
  test.Answer(dialog, answer_x);
}

const Ending kEndings[] = {
    {"QuitSignalAsksNothing", "/main.html",
     [](ClientLifeTest&, ClientProcess& client, XWindow) { client.Signal(SIGTERM); }},
    {"CloseAnsweredNoKeepsTheWindow", "/main.html",
     [](ClientLifeTest& test, ClientProcess& client, XWindow main) {
       CloseAndAnswer(test, client, main, kNoX);
       std::this_thread::sleep_for(std::chrono::milliseconds(800));
       EXPECT_TRUE(client.Running());
       EXPECT_EQ(test.x_.WindowsOf(client.pid()).size(), 1u);
       client.Signal(SIGTERM);
     }},
    {"CloseAnsweredYes", "/main.html",
     [](ClientLifeTest& test, ClientProcess& client, XWindow main) {
       CloseAndAnswer(test, client, main, kYesX);
     }},
    {"QuitSignalDuringTheConfirmationEndsAtOnce", "/main.html",
     [](ClientLifeTest& test, ClientProcess& client, XWindow main) {
       test.x_.RequestClose(main);
       ASSERT_NE(test.DialogOf(client), 0u);
       client.Signal(SIGTERM);
     }},
    {"PageClosesItsWindow", "/closing.html",
     [](ClientLifeTest& test, ClientProcess&, XWindow) { test.release_close_ = true; }},
    // No browser counts as one already closing: the close asks nothing.
    {"NoBrowserClose", "/main.html",
     [](ClientLifeTest& test, ClientProcess&, XWindow main) { test.x_.RequestClose(main); }, true},
    {"NoBrowserQuitSignal", "/main.html",
     [](ClientLifeTest&, ClientProcess& client, XWindow) { client.Signal(SIGTERM); }, true},
};

INSTANTIATE_TEST_SUITE_P(Endings,
                         ClientEndingTest,
                         ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace client_test
