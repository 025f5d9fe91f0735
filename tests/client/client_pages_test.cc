// The pages the real client shows of its own: the start page with the native
// objects at work, and the page that stands for a classroom address that
// cannot be reached.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/client_e2e.h"
#include "tests/client/client_run.h"
#include "tests/client/x_session.h"
#include "tests/support/closed_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace client_test {
namespace {

using test_support::ClosedPort;
using test_support::ReadFile;
using test_support::TestServer;
using test_support::WriteFile;

constexpr char kWindowName[] = "QUORVAT Pages Window";
// For what waits on the start of a client or a web process.
constexpr int kStartMs = 30000;
constexpr Rgb kBlack{0, 0, 0};
// The reload button of the host's page for a failed load.
constexpr Rgb kReloadButton{0x1a, 0x73, 0xe8};

const char kClassroomPage[] =
    "<!doctype html><html><head><title>classroom</title><style>html,body{margin:0;height:100%;"
    "background:#12ab34}</style></head><body></body></html>";

// The smallest rectangle around the pixels for which `keep` holds.
Rect Around(const std::vector<Rgb>& pixels,
            const Rect& area,
            const std::function<bool(size_t)>& keep) {
  int left = area.width, top = area.height, right = -1, bottom = -1;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (!keep(i))
      continue;
    const int x = static_cast<int>(i % area.width), y = static_cast<int>(i / area.width);
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  if (right < 0)
    return {};
  return {area.x + left, area.y + top, right - left + 1, bottom - top + 1};
}

class ClientPagesTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_FALSE(screen_.display().empty());
    ASSERT_TRUE(x_.ok());
  }
  void TearDown() override { release_ = true; }

  // An install whose config.json names `url`; `url` may refer to the
  // install's own folder as "$INSTALL".
  std::unique_ptr<ClientInstall> Install(std::string url) {
    auto install = std::make_unique<ClientInstall>("{}", PublicConfigJson(kWindowName));
    const std::string placeholder = "$INSTALL";
    const size_t at = url.find(placeholder);
    if (at != std::string::npos)
      url.replace(at, placeholder.size(), install->dir().path());
    WriteFile(install->dir().Path("QUORVATEACHER.app/Contents/Resources/config.json"),
              ConfigJson(url));
    return install;
  }

  // The page area of the client's main window once it is mapped.
  Rect PageArea(ClientProcess& client) {
    Rect page;
    WaitFor(
        [&] {
          for (XWindow window : x_.WindowsOf(client.pid())) {
            if (x_.Title(window) == kWindowName) {
              const Rect frame = x_.Geometry(window);
              page = {frame.x, frame.y + kCaptionHeight, frame.width,
                      frame.height - kCaptionHeight};
            }
          }
          return page.width > 0;
        },
        kStartMs);
    return page;
  }

  // The host's page for a failed load: its reload button, once shown.
  Rect ReloadButtonOn(const Rect& page) {
    Rect button;
    WaitFor(
        [&] {
          const std::vector<Rgb> pixels = x_.Pixels(page);
          button = Around(pixels, page, [&](size_t i) { return pixels[i].Near(kReloadButton, 4); });
          return button.width > 40 && button.height > 20;
        },
        kStartMs);
    return button;
  }

  bool CaptionHasATitle(const Rect& page) {
    return WaitFor([&] {
      return x_.Share({page.x + page.width / 2 - 150, page.y - kCaptionHeight + 5, 300,
                       kCaptionHeight - 10},
                      kTitleText, 60) > 0.01;
    });
  }

  bool ClassroomShown(const Rect& page) {
    return WaitFor(
        [&] {
          return x_.Share({page.x + 20, page.y + 20, page.width - 40, page.height - 40}, kPage) >
                 0.95;
        },
        kStartMs);
  }

  bool VideoPlays(const Rect& page) {
    std::vector<Rgb> before = x_.Pixels(page);
    Rect moving;
    const bool plays = WaitFor(
        [&] {
          const std::vector<Rgb> after = x_.Pixels(page);
          if (after.size() != before.size() || after.empty())
            return false;
          moving = Around(after, page, [&](size_t i) { return !after[i].Near(before[i], 0); });
          before = after;
          return moving.width >= 300 && moving.width <= 330 && moving.height >= 160 &&
                 moving.height <= 190;
        },
        kStartMs);
    EXPECT_TRUE(plays) << moving.width << " x " << moving.height;
    return plays && x_.Share(moving, kBlack, 16) < 0.2;
  }

  std::string LogAfterQuit(ClientProcess& client, const ClientInstall& install) {
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitExit(), 0) << client.Errors();
    EXPECT_TRUE(client_test::NoProcessLeft());
    const std::vector<std::string> files = install.LogFiles();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? "" : ReadFile(files.front());
  }

  client_test::OwnXServer screen_{1280, 800};
  XSession x_{screen_.display()};
  // Read by the server's handlers, so they outlive it.
  std::atomic<bool> release_{false};
  std::atomic<int> requests_{0};
  TestServer server_;
};

// What a new user sees: every native object answers, a file is downloaded,
// and the stand-in media library's room draws moving frames.
TEST_F(ClientPagesTest, StartPageShowsTheNativeObjectsAtWork) {
  if (QUORVAT_SANITIZED_BUILD)
    GTEST_SKIP() << "the web process, built without sanitizers, cannot load the media library "
                    "that this build makes with them";
  server_.Reply("/lesson.txt", 200, "lesson notes", "text/plain");
  auto install = Install(
      "file://$INSTALL/QUORVATEACHER.app/Contents/Resources/start/index.html"
      "?download=" +
      server_.Url("/lesson.txt"));
  ClientProcess client(*install, {}, screen_.display());
  const Rect page = PageArea(client);
  ASSERT_GT(page.width, 0);

  // The video is what moves on the page: a picture of its canvas's size,
  // in colour; after a reload as well.
  EXPECT_TRUE(VideoPlays(page));
  x_.Click(page.x + kReloadButtonX, page.y - kCaptionHeight / 2);
  EXPECT_TRUE(server_.WaitForRequests("/lesson.txt", 2));
  EXPECT_TRUE(VideoPlays(page));

  const std::string log = LogAfterQuit(client, *install);
  const std::string download_folder =
      install->data_home() + "/" + kUa + "/Partitions/quorva/download/start-page";
  for (const std::string& line :
       {std::string("start page: status: Native objects present."),
        std::string("start page: version: 1.2.3"), std::string("start page: machine: "),
        std::string("start page: screen: 1280 x 800"),
        std::string("start page: cookies: {\"start_page_visit\":"),
        "start page: download: saved as " + download_folder + "/lesson.txt",
        std::string("start page: video-state: first frame 640 x 360 I420 from loopback")})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(ReadFile(download_folder + "/lesson.txt"), "lesson notes");
}

// A refused classroom address: the host's page with a caption title, the
// failure in the log, and a reload by the keyboard that reaches the
// classroom once it is up.
TEST_F(ClientPagesTest, RefusedClassroomAddressOffersAReload) {
  const int port = ClosedPort();
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/classroom";
  auto install = Install(address);
  ClientProcess client(*install, {}, screen_.display());
  const Rect page = PageArea(client);
  ASSERT_GT(page.width, 0);
  const Rect button = ReloadButtonOn(page);
  ASSERT_GT(button.width, 40);
  EXPECT_TRUE(CaptionHasATitle(page));

  httplib::Server classroom;
  classroom.Get("/classroom", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kClassroomPage, "text/html");
  });
  ASSERT_TRUE(classroom.bind_to_port("127.0.0.1", port));
  std::thread serving([&] { classroom.listen_after_bind(); });
  x_.Key("Return");
  EXPECT_TRUE(ClassroomShown(page));
  classroom.stop();
  serving.join();

  const std::string log = LogAfterQuit(client, *install);
  EXPECT_NE(log.find("webhost: load failed " + address + ": Could not connect to 127.0.0.1"),
            std::string::npos)
      << log;
}

// A classroom server that takes the connection and never answers: after the
// answer time the host's page says so, and its reload button tries again.
TEST_F(ClientPagesTest, SilentClassroomAddressEndsAfterTheAnswerTime) {
  server_.Handle("/classroom", [this](const httplib::Request&, httplib::Response& response) {
    if (requests_++ == 0)
      WaitFor([&] { return release_.load(); }, 60000);
    response.set_content(kClassroomPage, "text/html");
  });
  const std::string address = server_.Url("/classroom");
  auto install = Install(address);
  ClientProcess client(*install, {"QUORVAT_LOAD_ANSWER_MS=4000"}, screen_.display());
  const Rect page = PageArea(client);
  ASSERT_GT(page.width, 0);
  ASSERT_TRUE(server_.WaitForRequests("/classroom", 1, std::chrono::milliseconds(20000)));
  const Rect button = ReloadButtonOn(page);
  ASSERT_GT(button.width, 40);
  EXPECT_TRUE(CaptionHasATitle(page));

  x_.Click(button.x + button.width / 2, button.y + button.height / 2);
  EXPECT_TRUE(ClassroomShown(page));
  EXPECT_EQ(requests_.load(), 2);
  release_ = true;

  const std::string log = LogAfterQuit(client, *install);
  EXPECT_NE(
      log.find("webhost: load failed " + address + ": The server did not answer within 4 seconds."),
      std::string::npos)
      << log;
}

}  // namespace
}  // namespace client_test
