// The user's whole update road through the real client: a private install
// with the real updater beside it and config.json's "UpdateHost" on a local
// HTTPS update server. The prompt's "update now" is clicked, the progress
// window shows the download advancing, the package is merged in, and the
// client ends without asking and starts again as the program the package
// put in its place. Under a window manager: what Escape and the window
// manager's close do to the progress window, and the message that a failed
// download leaves.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/client/client_run.h"
#include "tests/client/x_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"
#include "tests/updater/update_fixture.h"

namespace {

namespace fs = std::filesystem;
using client_test::ClientInstall;
using client_test::ClientProcess;
using client_test::Rect;
using client_test::Rgb;
using client_test::WaitFor;
using client_test::XSession;
using client_test::XWindow;
using test_support::ReadFile;
using test_support::TestServer;

// The prompt (602 x 292): "update now" is 104 x 30, 35 from the right and
// 20 from the bottom. The progress window is 402 x 220, its bar 340 wide
// and 31 from the left.
constexpr int kPromptWidth = 602;
constexpr int kUpdateNowX = 602 - 35 - 52;
constexpr int kUpdateNowY = 292 - 20 - 15;
constexpr int kProgressWidth = 402;
constexpr int kBarX = 31;
constexpr int kBarWidth = 340;
constexpr Rgb kOrange{0xF5, 0x78, 0x45};
constexpr Rgb kTrack{0xED, 0xED, 0xED};
// The message box is 396 wide.
constexpr int kMessageWidth = 396;
constexpr Rgb kTipText{0x4C, 0x48, 0x48};

// What the package puts in the client's place: it notes that it ran.
constexpr char kRestarted[] = "#!/bin/sh\necho ran >> \"$QUORVAT_TEST_RESTART_MARKER\"\n";
const std::string kNotes(400 * 1024, 'v');

std::string Package() {
  return updater_test::ZipBytes({{"Contents/MacOS/QUORVATEACHER", kRestarted, S_IFREG | 0755, true},
                                 {"Contents/Resources/notes", kNotes, S_IFREG | 0644, true}});
}

class UpdateClientTest : public ::testing::Test {
 protected:
  explicit UpdateClientTest(bool window_manager = client_test::WindowManagerWanted())
      : screen_(1280, 800, window_manager), server_(TestServer::Scheme::kHttps) {}

  void SetUp() override {
    ASSERT_FALSE(screen_.display().empty());
    ASSERT_TRUE(x_.ok());
    server_.Reply("/check", 200, updater_test::UpdateAnswer("prompt", "2.0.0", server_.Url("/pkg")),
                  "application/json");
    // About three seconds for the whole package.
    server_.Slow("/pkg", Package(), 16 * 1024, std::chrono::milliseconds(120));
    server_.Reply("/topics/qoe_app_info", 200, "{}", "application/json");
  }

  std::unique_ptr<ClientInstall> Install(bool chinese = false) {
    const std::string config =
        "{\"version\":\"1.0.0\",\"UpdateHost\":\"" + server_.Url("/check") + "\"}";
    auto install = std::make_unique<ClientInstall>(
        config, std::string("{\"Chinese\":") + (chinese ? "true" : "false") + "}");
    const fs::path updater = install->dir().Path("updater/updater.app/Contents/MacOS/updater");
    fs::create_directories(updater.parent_path());
    fs::copy_file(QUORVAT_UPDATER_BINARY, updater);
    return install;
  }

  // The client's window of the given width, once it is mapped.
  Rect WindowOfWidth(ClientProcess& client, int width) {
    XWindow window = XWindowOfWidth(client, width);
    return window ? x_.Geometry(window) : Rect{};
  }

  XWindow XWindowOfWidth(ClientProcess& client, int width, int timeout_ms = 15000) {
    XWindow found = 0;
    WaitFor(
        [&] {
          for (XWindow window : x_.WindowsOf(client.pid())) {
            if (x_.Geometry(window).width == width) {
              found = window;
              return true;
            }
          }
          return false;
        },
        timeout_ms);
    return found;
  }

  // Clicks the prompt's "update now" once the prompt is painted.
  bool UpdateNow(ClientProcess& client) {
    const Rect prompt = WindowOfWidth(client, kPromptWidth);
    if (prompt.height == 0)
      return false;
    // Its fill, left of the label.
    if (!WaitFor([&] {
          return x_.Pixel(prompt.x + kUpdateNowX - 46, prompt.y + kUpdateNowY).Near(kOrange, 24);
        }))
      return false;
    x_.Click(prompt.x + kUpdateNowX, prompt.y + kUpdateNowY);
    return true;
  }

  // The bar's middle row: the first row wholly track or fill, a few down.
  Rect BarRow(const Rect& window) {
    for (int y = window.y + 36; y < window.y + window.height; ++y) {
      const Rect row{window.x + kBarX, y, kBarWidth, 1};
      if (x_.Share(row, kTrack, 12) + x_.Share(row, kOrange, 24) > 0.97)
        return {row.x, y + 5, kBarWidth, 1};
    }
    return {};
  }

  client_test::OwnXServer screen_;
  XSession x_{screen_.display()};
  TestServer server_;
};

TEST_F(UpdateClientTest, UpdateNowInstallsTheUpdateAndStartsTheClientAgain) {
  std::unique_ptr<ClientInstall> install = Install();
  const std::string marker = install->dir().Path("restarted");
  ClientProcess client(*install,
                       {"QUORVAT_UPDATER_CA_FILE=" + test_support::TestCa::Get().ca_file,
                        "QUORVAT_UPDATER_QOE_URL=" + server_.Url("/topics/qoe_app_info"),
                        "QUORVAT_TEST_RESTART_MARKER=" + marker},
                       screen_.display());

  ASSERT_TRUE(UpdateNow(client)) << client.Errors();

  const Rect progress = WindowOfWidth(client, kProgressWidth);
  ASSERT_GT(progress.height, 0);
  Rect bar;
  ASSERT_TRUE(WaitFor([&] { return (bar = BarRow(progress)).width > 0; }));
  double first = 0;
  // Early enough that the second picture can show a clear advance.
  ASSERT_TRUE(WaitFor([&] {
    first = x_.Share(bar, kOrange, 24);
    return first > 0.05 && first < 0.5;
  }));
  ASSERT_TRUE(WaitFor([&] { return x_.Share(bar, kOrange, 24) > first + 0.2; })) << first;

  EXPECT_EQ(client.WaitExit(30000), 0) << "no confirmation holds it up\n" << client.Errors();
  ASSERT_TRUE(WaitFor([&] { return fs::exists(marker); }, 10000));
  EXPECT_EQ(ReadFile(marker), "ran\n");
  EXPECT_TRUE(client_test::NoProcessLeft());

  const std::string contents = install->dir().Path("QUORVATEACHER.app/Contents/");
  EXPECT_EQ(ReadFile(contents + "MacOS/QUORVATEACHER"), kRestarted);
  EXPECT_EQ(ReadFile(contents + "Resources/notes"), kNotes);
  EXPECT_NE(ReadFile(contents + "Resources/config.json").find("UpdateHost"), std::string::npos);

  const std::vector<std::string> logs = install->LogFiles();
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadFile(logs.front());
  size_t from = 0;
  for (const char* line :
       {"qos event=update_progress, msg=showUpdateMsg", "qos event=update_strategy, msg=promot",
        "qos event=update_progress, msg=updateProgressBegin",
        "qos event=update_progress, msg=slot_updateProgressBegin",
        "qos event=update_progress, msg=showUpdateSuccess",
        "qos event=update_progress, msg=updating window closed!",
        "qos event=update_progress, msg=UpdateInstallSuccess",
        "qos event=update_progress, msg=update start install success!",
        "qos event=update_progress, msg=client now close!"}) {
    const size_t at = log.find(line, from);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    from = at;
  }
  EXPECT_NE(log.find("--close by quit"), std::string::npos) << "closed without asking";
}

class UpdateClientWmTest : public UpdateClientTest {
 protected:
  UpdateClientWmTest() : UpdateClientTest(/*window_manager=*/true) {}

  void SetUp() override {
    UpdateClientTest::SetUp();
    ASSERT_TRUE(screen_.has_window_manager());
  }

  // The client with its log lines echoed to its standard error as they come.
  std::unique_ptr<ClientProcess> Start(const ClientInstall& install,
                                       const std::string& marker = "") {
    return std::make_unique<ClientProcess>(
        install,
        std::vector<std::string>{
            "QUORVAT_UPDATER_CA_FILE=" + test_support::TestCa::Get().ca_file,
            "QUORVAT_UPDATER_QOE_URL=" + server_.Url("/topics/qoe_app_info"),
            "QUORVAT_TEST_RESTART_MARKER=" + (marker.empty() ? "/dev/null" : marker),
            "QT_LOGGING_RULES=quorvat.log.debug=true"},
        screen_.display());
  }

  // Escape or the window manager's close (Alt+F4), given to the window
  // after a click that gives it the keyboard.
  void Press(const Rect& window, const std::vector<const char*>& keys) {
    x_.Click(window.x + window.width / 2, window.y + 20);
    x_.Chord(keys);
  }
};

const std::vector<const char*> kEscape{"Escape"};
const std::vector<const char*> kAltF4{"Alt_L", "F4"};

TEST_F(UpdateClientWmTest, AForcedDownloadIgnoresEscapeAndTheWindowManagersClose) {
  server_.Reply("/check", 200, updater_test::UpdateAnswer("force", "2.0.0", server_.Url("/pkg")),
                "application/json");
  // About six seconds for the whole package.
  server_.Slow("/pkg", Package(), 16 * 1024, std::chrono::milliseconds(250));
  std::unique_ptr<ClientInstall> install = Install();
  const std::string marker = install->dir().Path("restarted");
  std::unique_ptr<ClientProcess> client = Start(*install, marker);
  ASSERT_TRUE(UpdateNow(*client)) << client->Errors();

  const Rect progress = WindowOfWidth(*client, kProgressWidth);
  ASSERT_GT(progress.height, 0);
  Rect bar;
  ASSERT_TRUE(WaitFor([&] { return (bar = BarRow(progress)).width > 0; }));
  for (const auto& keys : {kEscape, kAltF4}) {
    const double before = x_.Share(bar, kOrange, 24);
    ASSERT_LT(before, 0.8) << keys.back() << ": the download ended too soon to tell";
    Press(progress, keys);
    // The window stays and the download goes on.
    EXPECT_TRUE(WaitFor([&] { return x_.Share(bar, kOrange, 24) > before + 0.1; }))
        << keys.back() << "\n"
        << client->Errors();
  }
  EXPECT_EQ(client->WaitExit(30000), 0) << client->Errors();
  EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); }, 10000)) << "the update installed";
  EXPECT_EQ(client->Errors().find("download cancelled"), std::string::npos);
}

TEST_F(UpdateClientWmTest, EscapeOrTheWindowManagersCloseCancelsANormalDownload) {
  // About 40 seconds for the whole package: it is cancelled long before.
  server_.Slow("/pkg", Package(), 16 * 1024, std::chrono::milliseconds(1500));
  for (const auto& keys : {kEscape, kAltF4}) {
    std::unique_ptr<ClientInstall> install = Install();
    std::unique_ptr<ClientProcess> client = Start(*install);
    ASSERT_TRUE(UpdateNow(*client)) << client->Errors();
    const XWindow progress = XWindowOfWidth(*client, kProgressWidth);
    ASSERT_NE(progress, 0u);
    Rect bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = BarRow(x_.Geometry(progress))).width > 0; }));
    Press(x_.Geometry(progress), keys);
    EXPECT_TRUE(WaitFor([&] {
      return client->Errors().find("update: cancelled") != std::string::npos &&
             XWindowOfWidth(*client, kProgressWidth, 0) == 0;
    })) << keys.back()
        << "\n"
        << client->Errors();
    // A cancel is the user's own: no message about it.
    EXPECT_EQ(XWindowOfWidth(*client, kMessageWidth, 0), 0u) << keys.back();
    EXPECT_TRUE(x_.WindowsOf(client->pid()).size() == 1u) << keys.back() << ": the main window";
    EXPECT_TRUE(client->Running()) << keys.back();
    const std::string contents = install->dir().Path("QUORVATEACHER.app/Contents/");
    EXPECT_FALSE(fs::exists(contents + "Resources/notes")) << keys.back();
    client->Signal(SIGTERM);
    EXPECT_EQ(client->WaitExit(), 0) << keys.back();
  }
}

struct FailureCase {
  const char* strategy;
  bool chinese;
  const char* title;
};

TEST_F(UpdateClientWmTest, AFailedDownloadIsToldAndTheClientGoesOn) {
  server_.Reply("/pkg", 404, "not here", "text/plain");
  for (const FailureCase& c :
       {FailureCase{"prompt", false, "Update"}, FailureCase{"force", false, "Update"},
        FailureCase{"force", true, "\xe5\x8d\x87\xe7\xba\xa7"}}) {
    server_.Reply("/check", 200,
                  updater_test::UpdateAnswer(c.strategy, "2.0.0", server_.Url("/pkg")),
                  "application/json");
    std::unique_ptr<ClientInstall> install = Install(c.chinese);
    std::unique_ptr<ClientProcess> client = Start(*install);
    ASSERT_TRUE(UpdateNow(*client)) << c.strategy << "\n" << client->Errors();
    const XWindow message = XWindowOfWidth(*client, kMessageWidth);
    ASSERT_NE(message, 0u) << c.strategy << "\n" << client->Errors();
    EXPECT_EQ(x_.Title(message), c.title);
    // Its line of text is drawn under the caption.
    const Rect box = x_.Geometry(message);
    EXPECT_TRUE(WaitFor([&] {
      return x_.Share({box.x, box.y + 40, box.width, 80}, kTipText, 40) > 0.005;
    })) << c.strategy;
    EXPECT_NE(client->Errors().find("showUpdateError : download failed"), std::string::npos);

    Press(box, kEscape);
    EXPECT_TRUE(WaitFor([&] { return XWindowOfWidth(*client, kMessageWidth, 0) == 0; }))
        << c.strategy;
    // The client goes on, on its old version; the next start prompts again.
    EXPECT_TRUE(client->Running()) << c.strategy;
    EXPECT_EQ(x_.WindowsOf(client->pid()).size(), 1u) << c.strategy;
    client->Signal(SIGTERM);
    EXPECT_EQ(client->WaitExit(), 0) << c.strategy;
  }
}

}  // namespace
