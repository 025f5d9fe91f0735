// The update controller over the real updater process and a local HTTPS
// update server: what the update windows and the page are told, and what the
// installed folder holds afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "include/cef_values.h"
#include "platform/webhost/app_update/app_update.h"
#include "tests/app_update/app_update_fixture.h"
#include "tests/updater/tree.h"
#include "tests/updater/update_fixture.h"
#include "tests/webhost/webhost_test_env.h"

namespace app_update_test {
namespace {

using test_support::TestServer;
using updater_test::Overlay;
using updater_test::ReadTree;
using Calls = std::vector<std::string>;
using Status = CAppUpdate::Status;

// Upper limit for each wait. The slowest transfer here takes about 15 seconds, so a wait that runs
// out points to a stall.
constexpr int kFlowTimeoutMs = 30000;

const std::string kNewClient(200 * 1024, 'n');
const std::string kAdded(100 * 1024, 'a');

// Called once to serve the bytes and again to work out the expected size in KB, so it has to give
// the same number of bytes on each call.
std::string Package() {
  return updater_test::ZipBytes({{"Contents/MacOS/client", kNewClient, 0, true},
                                 {"Contents/Resources/added", kAdded, 0, true}});
}

// The old tree with the package's two files laid over it. Comparing whole trees also proves that
// old files the package doesn't name survive the merge.
updater_test::Tree Updated() {
  return Overlay(kOldApp,
                 {{"Contents/MacOS/client", kNewClient}, {"Contents/Resources/added", kAdded}});
}

class AppUpdateFlowTest : public ::testing::Test {
 protected:
  AppUpdateFlowTest() : server_(TestServer::Scheme::kHttps) {}

  // Runs before the fixture's members are destroyed, so the shared controller goes while the
  // server, the installed folder and the recording windows still exist. The next test then starts
  // with a new controller.
  void TearDown() override { CAppUpdate::PureInstance(); }

  // Serves an answer offering the package at "/pkg", sent slowly enough
  // for several progress reports.
  void Offer(const std::string& strategy, std::chrono::milliseconds piece_delay) {
    server_.Reply("/check", 200, updater_test::UpdateAnswer(strategy, "2.0.0", server_.Url("/pkg")),
                  "application/json");
    // Pieces of 16 KB with a pause between them; the pause sets how long a test has to act during
    // the download.
    server_.Slow("/pkg", Package(), 16 * 1024, piece_delay);
  }

  // Points the shared controller at this test's folder and server without starting anything. An
  // empty URL stands for a client with no update server.
  CAppUpdate* Controller(const std::string& check_url) {
    CAppUpdate* update = CAppUpdate::ShareInstance();
    update->setSettings(install_.Settings(check_url));
    return update;
  }

  // As the main window starts a check.
  CAppUpdate* Check(RecordingUi* ui, bool user_triggered) {
    CAppUpdate* update = Controller(server_.Url("/check"));
    // The order matters: a cancel can leave the status at kCancelled, which reset_status clears
    // before the new check starts.
    update->cancel_update();
    update->reset_status();
    update->check_updates(ui, user_triggered);
    return update;
  }

  // Pumps the main loop until the controller is idle. False means the time ran out, so callers
  // assert on it before they look at results.
  bool Idle(CAppUpdate* update) {
    return webhost_test::PumpUntil([&] { return update->status() == Status::kIdle; },
                                   kFlowTimeoutMs);
  }

  TestServer server_;
  UpdateInstall install_;
  // Outlives the controller, which lets go of it when it goes.
  RecordingUi ui_;
};

TEST_F(AppUpdateFlowTest, AcceptedMergeUpdateInstallsAndRestarts) {
  Offer("prompt", std::chrono::milliseconds(20));
  RecordingUi& ui = ui_;
  CAppUpdate* update = Check(&ui, false);
  // check_updates returns before the answer is in; the rest happens while the loop is pumped.
  EXPECT_EQ(update->status(), Status::kChecking);

  // Waited for before idle, because a declined or failed update ends idle as well.
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return update->restart_pending(); }, kFlowTimeoutMs));
  ASSERT_TRUE(Idle(update));
  EXPECT_EQ(ui.calls,
            (Calls{"initView", "showUpdateMsg 2.0.0 | fixes", "updateProgressBegin normal",
                   "showUpdateSuccess", "UpdateInstallSuccess"}));
  // Progress counts whole KB, rounded down: a package of 308000 bytes would be reported as 300.
  const long long total_kb = static_cast<long long>(Package().size() / 1024);
  // With fewer than two reports the loop below could not show that progress moves.
  ASSERT_GE(ui.progress.size(), 2u);
  long long done = 0;
  // The total stays the same in each report and the amount done may repeat but not fall. After the
  // loop, done holds the last report, which must have reached the total.
  for (const auto& [total, now, speed] : ui.progress) {
    EXPECT_EQ(total, total_kb);
    EXPECT_GE(now, done);
    done = now;
  }
  EXPECT_EQ(done, total_kb);
  // The client's own close rule ends it after a success in the progress window.
  EXPECT_EQ(install_.quits(), 0);
  EXPECT_EQ(ReadTree(install_.bundle()), Updated());
  // One request shows that the install used the bytes already fetched.
  EXPECT_EQ(server_.RequestCount("/pkg"), 1u);
}

TEST_F(AppUpdateFlowTest, PageDownloadChecksFirstAndItsInstallEndsTheClient) {
  Offer("prompt", std::chrono::milliseconds(5));
  PageRecord page;
  CAppUpdate* update = Controller(server_.Url("/check"));
  // The page may ask for a download with no earlier check. The controller then asks the server
  // first and goes on to the package by itself; 7 is the request's id, which comes back in the
  // replies.
  update->OnRendererMessage(PageMessage("msg_update_download", 7, "2.0.0"), page.Reply());
  // Unlike a check started by a window, the page's request counts as downloading from the start,
  // even while the server is still being asked.
  EXPECT_EQ(update->status(), Status::kDownloading);

  // The result is the closing message, so once it is there the progress messages are complete.
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return !page.Result().empty(); }, kFlowTimeoutMs));
  EXPECT_EQ(page.Result(), updater_test::kSuccess);
  ASSERT_GE(page.messages.size(), 2u);
  // The result comes last, which puts the final progress report just before it; hence the size
  // check above.
  const auto& last_progress = page.messages[page.messages.size() - 2];
  EXPECT_EQ(last_progress->GetName().ToString(), "msg_update_download_progress");
  // Each message carries the request's id at index 0. Index 1 stays 0 until the last progress
  // report, which is how the page can tell that report from the earlier ones.
  for (const auto& message : page.messages) {
    EXPECT_EQ(message->GetArgumentList()->GetInt(0), 7);
    if (message != last_progress && message != page.messages.back()) {
      EXPECT_EQ(message->GetArgumentList()->GetInt(1), 0);
    }
  }
  CefRefPtr<CefListValue> args = last_progress->GetArgumentList();
  EXPECT_NE(args->GetInt(1), 0);
  // Index 3 is the package size in whole KB and index 4 the amount done, so the two are equal in
  // the last report.
  EXPECT_EQ(args->GetInt(3), static_cast<int>(Package().size() / 1024));
  EXPECT_EQ(args->GetInt(4), args->GetInt(3));

  // As the renderer answers a successful result.
  update->OnRendererMessage(PageMessage("msg_update_install", 8), nullptr);
  // No progress window is open to end the client here, so the controller has to ask for the quit
  // itself, and just once.
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return install_.quits() == 1; }, kFlowTimeoutMs));
  EXPECT_TRUE(update->restart_pending());
  EXPECT_EQ(ReadTree(install_.bundle()), Updated());
  // The install went on from the download that was already checked and did not ask the server
  // again.
  EXPECT_EQ(server_.RequestCount("/check"), 1u);
}

struct CancelCase {
  const char* name;
  bool by_page;  // "msg_update_exit" rather than the progress window's cancel
  // The whole sequence of window calls, including those of the second check.
  Calls calls;
};

// Lets gtest name the case in its messages; without it the parameter would be printed as raw
// bytes.
void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << c.name;
}

class AppUpdateCancelTest : public AppUpdateFlowTest,
                            public ::testing::WithParamInterface<CancelCase> {};

// The progress window cancels, resets and checks again at once, as the
// main window does; the page's cancel is reset by the window's reaction to
// the error, and the check follows later.
TEST_P(AppUpdateCancelTest, StopsTheDownloadAndANewCheckRunsAfterIt) {
  // About 15 seconds for the whole package.
  Offer("prompt", std::chrono::milliseconds(700));
  RecordingUi& ui = ui_;
  PageRecord page;
  CAppUpdate* update = Check(&ui, false);
  // Further progress reports may arrive after the cancel; the flag keeps the steps below to the
  // first one.
  bool cancelled = false;
  ui.on_progress = [&] {
    if (cancelled)
      return;
    cancelled = true;
    // Declines the offer of the second check, so that it ends without another download.
    ui.answer = 10;
    // The page joins the download the window started. Its request must then end with the cancelled
    // result, whichever side cancels.
    update->OnRendererMessage(PageMessage("msg_update_download", 3), page.Reply());
    if (GetParam().by_page) {
      update->OnRendererMessage(PageMessage("msg_update_exit", 4), nullptr);
      // The page's cancel leaves this status standing until something resets it, so no new check
      // is started here.
      EXPECT_EQ(update->status(), Status::kCancelled);
      return;
    }
    update->cancel_update();
    update->reset_status();
    update->check_updates(&ui, true);
    // The stopped download is still winding down, so the status stays at downloading and the new
    // check has to wait its turn.
    EXPECT_EQ(update->status(), Status::kDownloading);
  };
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return cancelled; }, kFlowTimeoutMs));
  const auto cancelled_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return !page.Result().empty(); }, kFlowTimeoutMs));
  // Left alone, the package would need about 15 seconds. A result within 8 shows that the transfer
  // was cut short and not merely waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(8));
  EXPECT_EQ(page.Result(), "{\"success\":0,\"message\":\"cancelled\"}");
  ASSERT_TRUE(Idle(update));
  // In the other case the second check was already asked for inside the callback, and the wait for
  // idle above covered it.
  if (GetParam().by_page) {
    update->reset_status();
    update->check_updates(&ui, true);
    ASSERT_TRUE(Idle(update));
  }

  EXPECT_EQ(ui.calls, GetParam().calls);
  EXPECT_EQ(ReadTree(install_.bundle()), kOldApp);
  EXPECT_FALSE(update->restart_pending());
  // Two checks but one package request: the second offer was shown and declined.
  EXPECT_EQ(server_.RequestCount("/check"), 2u);
  EXPECT_EQ(server_.RequestCount("/pkg"), 1u);
}

// Version and notes as the recording windows join them, used for the prompts of both parameterized
// suites.
const char kPrompt[] = "showUpdateMsg 2.0.0 | fixes";

// The window's cancel is silent and its new check opens with "initView" again. The page's cancel
// reaches the windows as an error, and the later check goes straight to the prompt.
INSTANTIATE_TEST_SUITE_P(
    Cancels,
    AppUpdateCancelTest,
    ::testing::Values(CancelCase{"ProgressWindow",
                                 false,
                                 {"initView", kPrompt, "updateProgressBegin normal", "initView",
                                  kPrompt}},
                      CancelCase{"Page",
                                 true,
                                 {"initView", kPrompt, "updateProgressBegin normal",
                                  "showUpdateError download cancelled", kPrompt}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
  const char* name;
  int status;
  std::string body;
  bool user_triggered;
  // What the recording windows return when asked; 10 declines. It has no effect in cases that end
  // before a prompt.
  int answer;
  Calls calls;  // after "initView"
  // How often the client is told to quit: 1 when a forced update is declined, otherwise 0.
  int quits;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class AppUpdateCheckTest : public AppUpdateFlowTest,
                           public ::testing::WithParamInterface<CheckCase> {};

TEST_P(AppUpdateCheckTest, AnswerReachesTheWindows) {
  const CheckCase& c = GetParam();
  server_.Reply("/check", c.status, c.body, "application/json");
  server_.Reply("/pkg", 200, Package());
  RecordingUi& ui = ui_;
  ui.answer = c.answer;
  CAppUpdate* update = Check(&ui, c.user_triggered);
  ASSERT_TRUE(Idle(update));
  // Each check opens with this call, so the cases list just what follows it.
  Calls expected{"initView"};
  expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  EXPECT_EQ(ui.calls, expected);
  EXPECT_EQ(install_.quits(), c.quits);
  EXPECT_EQ(server_.RequestCount("/check"), 1u);
  EXPECT_EQ(server_.RequestCount("/pkg"), 0u);
  EXPECT_EQ(ReadTree(install_.bundle()), kOldApp);
}

const std::string kNoUpdate = "{\"code\":1,\"msg\":\"latest\"}";
// The parameters are built without a fixture, so the test server's real address is not known here.
// A fixed address will do, since these offers are declined before any download.
std::string OfferBody(const std::string& strategy) {
  return updater_test::UpdateAnswer(strategy, "2.0.0", "https://127.0.0.1:1/pkg");
}

// "Up to date" is shown only if the user asked, while errors are shown for automatic checks too.
// An answer of code 0 whose url is not a string is an error that quotes the answer in full.
INSTANTIATE_TEST_SUITE_P(
    Answers,
    AppUpdateCheckTest,
    ::testing::Values(
        CheckCase{"UpToDateAsked", 200, kNoUpdate, true, 20, {"showUpdatedWnd"}, 0},
        CheckCase{"UpToDateAutomatic", 200, kNoUpdate, false, 20, {}, 0},
        CheckCase{"ServerError", 500, "{}", true, 20, {"showUpdateError network error"}, 0},
        CheckCase{"NotJson", 200, "<html>", false, 20, {"showUpdateError response error"}, 0},
        CheckCase{"NoPackageUrl",
                  200,
                  "{\"code\":0,\"data\":{\"name\":\"2.0.0\",\"url\":7}}",
                  false,
                  20,
                  {"showUpdateError update answer without a package: "
                   "{\"code\":0,\"data\":{\"name\":\"2.0.0\",\"url\":7}}"},
                  0},
        CheckCase{"PromptDeclined", 200, OfferBody("prompt"), false, 10, {kPrompt}, 0},
        CheckCase{"ForcedDeclined",
                  200,
                  OfferBody("force"),
                  false,
                  10,
                  {"showForceUpdateMsg 2.0.0 | fixes"},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppUpdateFlowTest, WithoutServerOrUpdaterTheCheckReportsAnError) {
  RecordingUi& ui = ui_;
  CAppUpdate* update = Controller("");
  update->check_updates(&ui, true);
  ASSERT_TRUE(Idle(update));
  // Without a server the check fails at once, yet the windows are still set up first so that they
  // can show the error.
  EXPECT_EQ(ui.calls, (Calls{"initView", "showUpdateError no update server is set"}));

  // With the updater gone and a working URL set, the only thing left to fail is starting the
  // process.
  std::filesystem::remove_all(install_.Work("updater.app"));
  update->setSettings(install_.Settings(server_.Url("/check")));
  PageRecord page;
  update->OnRendererMessage(PageMessage("msg_update_download", 1), page.Reply());
  ASSERT_TRUE(Idle(update));
  // Being idle doesn't promise that the page has its result yet, so that is waited for separately.
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return !page.Result().empty(); }));
  EXPECT_NE(page.Result().find("\"success\":0,\"message\":\"cannot start "), std::string::npos);
  // The request to the server is the updater's work; if it can't start, nothing is sent.
  EXPECT_EQ(server_.RequestCount("/check"), 0u);
}

}  // namespace
}  // namespace app_update_test
