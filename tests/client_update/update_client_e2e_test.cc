// The user's whole update road through the real client: a private install
// with the real updater beside it and config.json's "UpdateHost" on a local
// HTTPS update server. The prompt's "update now" is clicked, the progress
// window shows the download advancing, the package is merged in, and the
// client ends without asking and starts again as the program the package
// put in its place.

#include <gtest/gtest.h>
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

// What the package puts in the client's place: it notes that it ran.
constexpr char kRestarted[] = "#!/bin/sh\necho ran >> \"$QUORVAT_TEST_RESTART_MARKER\"\n";
const std::string kNotes(400 * 1024, 'v');

std::string Package() {
  return updater_test::ZipBytes({{"Contents/MacOS/QUORVATEACHER", kRestarted, S_IFREG | 0755, true},
                                 {"Contents/Resources/notes", kNotes, S_IFREG | 0644, true}});
}

class UpdateClientTest : public ::testing::Test {
 protected:
  UpdateClientTest() : server_(TestServer::Scheme::kHttps) {}

  void SetUp() override {
    ASSERT_FALSE(screen_.display().empty());
    ASSERT_TRUE(x_.ok());
    server_.Reply("/check", 200, updater_test::UpdateAnswer("prompt", "2.0.0", server_.Url("/pkg")),
                  "application/json");
    // About three seconds for the whole package.
    server_.Slow("/pkg", Package(), 16 * 1024, std::chrono::milliseconds(120));
    server_.Reply("/topics/qoe_app_info", 200, "{}", "application/json");
  }

  std::unique_ptr<ClientInstall> Install() {
    const std::string config =
        "{\"version\":\"1.0.0\",\"UpdateHost\":\"" + server_.Url("/check") + "\"}";
    auto install = std::make_unique<ClientInstall>(config, "{\"Chinese\":false}");
    const fs::path updater = install->dir().Path("updater/updater.app/Contents/MacOS/updater");
    fs::create_directories(updater.parent_path());
    fs::copy_file(QUORVAT_UPDATER_BINARY, updater);
    return install;
  }

  // The client's window of the given width, once it is mapped.
  Rect WindowOfWidth(ClientProcess& client, int width) {
    Rect found;
    WaitFor([&] {
      for (XWindow window : x_.WindowsOf(client.pid())) {
        if (x_.Geometry(window).width == width) {
          found = x_.Geometry(window);
          return true;
        }
      }
      return false;
    });
    return found;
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

  client_test::OwnXServer screen_{1280, 800};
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

  const Rect prompt = WindowOfWidth(client, kPromptWidth);
  ASSERT_GT(prompt.height, 0) << client.Errors();
  // Its fill, left of the label, once the prompt is painted.
  ASSERT_TRUE(WaitFor([&] {
    return x_.Pixel(prompt.x + kUpdateNowX - 46, prompt.y + kUpdateNowY).Near(kOrange, 24);
  }));
  x_.Click(prompt.x + kUpdateNowX, prompt.y + kUpdateNowY);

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

}  // namespace
