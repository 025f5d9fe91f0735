// The update windows over the real update controller, the real updater and a
// local HTTPS update server: the user's answers, the download seen in the
// progress window, its cancel, its failure, and the install that closes the
// client.

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/util/app_flags.h"
#include "client/dialogs/dialog_message_box.h"
#include "client/update/dialog_update.h"
#include "client/update/dialog_updating.h"
#include "client/update/update_wnd_manager.h"
#include "platform/webhost/app_update/app_update.h"
#include "tests/app_update/app_update_fixture.h"
#include "tests/client_update/update_ui.h"
#include "tests/support/test_server.h"
#include "tests/updater/tree.h"
#include "tests/updater/update_fixture.h"

namespace {

using app_update_test::kOldApp;
using test_support::TestServer;
using update_ui::Script;
using Strings = std::vector<std::string>;
using Status = CAppUpdate::Status;

// The package goes out in 16 KB pieces, so this size and the piece delay set the length of the
// download: 300 KB is about 19 pieces, which take about 1.2 s at 60 ms each and about 13 s at 700
// ms.
const std::string kNewClient(300 * 1024, 'n');

// One entry only, under a path that the expected tree in the install test names too. The rest of
// the old bundle is not in the package and has to survive the merge.
std::string Package() {
  return updater_test::ZipBytes({{"Contents/MacOS/client", kNewClient, 0, true}});
}

// The base fixture's TearDown() drops the controller and the windows before the members here are
// destroyed, so the server and the install outlive whatever still uses them.
class UpdateRoadTest : public update_ui::ManagerTest {
 protected:
  UpdateRoadTest() : server_(TestServer::Scheme::kHttps) {}

  // Offers the package at "/pkg", sent in 16 KB pieces `piece_delay` apart.
  void Offer(const std::string& strategy, std::chrono::milliseconds piece_delay) {
    server_.Reply("/check", 200, updater_test::UpdateAnswer(strategy, "2.0.0", server_.Url("/pkg")),
                  "application/json");
    server_.Slow("/pkg", Package(), 16 * 1024, piece_delay);
  }

  // As the main window starts its check.
  CAppUpdate* Check() {
    CAppUpdate* update = CAppUpdate::ShareInstance();
    // The settings carry this test server's URL, so they must be in place before the check starts.
    // The instance is shared, hence the cancel and the reset in front of each check made here.
    update->setSettings(install_.Settings(server_.Url("/check")));
    update->cancel_update();
    update->reset_status();
    update->check_updates(manager_, false);
    return update;
  }

  TestServer server_;
  app_update_test::UpdateInstall install_;
};

// `quits` is what the one case adds to the install's count, not the running total.
struct AnswerCase {
  const char* name;
  const char* strategy;
  std::function<void(DialogUpdate&)> answer;
  int quits;
};

// Both answers refuse the package, so "/pkg" is never asked for. They differ in how the client
// fares: putting off adds no quit, while refusing the forced update adds one. That quit is counted
// by the install and not by the main window, whose close count stays 0 in both cases.
TEST_F(UpdateRoadTest, PuttingOffAnUpdateKeepsTheClientAndRefusingAForcedOneEndsIt) {
  const AnswerCase cases[] = {
      {"later", "prompt", [](DialogUpdate& d) { update_ui::ClickChild(d, "btnLater"); }, 0},
      {"forced, Escape", "force", [](DialogUpdate& d) { update_ui::PressEscape(d); }, 1},
  };
  for (const AnswerCase& c : cases) {
    Offer(c.strategy, std::chrono::milliseconds(0));
    // The count runs on through the loop, so each case compares against its own start.
    const int quits = install_.quits();
    Script script;
    script.onModal<DialogUpdate>(c.answer);
    CAppUpdate* update = Check();
    // An idle status alone could also be seen before the prompt has come up. Run() wants the
    // script done as well, so the answer has been given by the time this returns.
    ASSERT_TRUE(Run(script, [&] { return update->status() == Status::kIdle; })) << c.name;
    EXPECT_EQ(install_.quits() - quits, c.quits) << c.name;
    EXPECT_EQ(server_.RequestCount("/pkg"), 0u) << c.name;
    EXPECT_EQ(main_->closes, 0) << c.name;
    // Drops the controller, so that the next case's Check() starts with a new one.
    CAppUpdate::PureInstance();
  }
  EXPECT_EQ(updater_test::ReadTree(install_.bundle()), kOldApp);
}

// The script clicks the prompt, keeps the bar of the progress window and takes two pictures of it
// on the way. The run ends when the main window has been asked to close once, which comes after
// the install has started.
TEST_F(UpdateRoadTest, UpdateNowShowsTheDownloadInstallsAndClosesTheClient) {
  // About 1.2 s for the package.
  Offer("prompt", std::chrono::milliseconds(60));
  // Set by the second step and read by the conditions after it. Steps run strictly in order, so it
  // is never read while null.
  QProgressBar* bar = nullptr;
  std::vector<double> shares;
  Script script;
  script.onModal<DialogUpdate>([](DialogUpdate& d) { update_ui::ClickChild(d, "btnUpdate"); })
      .onModal<DialogUpdating>(
          [&](DialogUpdating& d) { bar = d.findChild<QProgressBar*>("progressBar"); })
      .then([&] { return bar->value() >= 20; },
            [&] { shares.push_back(update_ui::FilledShare(bar)); })
      .then([&] { return bar->value() >= 60; },
            [&] { shares.push_back(update_ui::FilledShare(bar)); });
  CAppUpdate* update = Check();
  ASSERT_TRUE(Run(script, [&] { return main_->closes == 1; }));

  ASSERT_EQ(shares.size(), 2u);
  // The pictures are taken at 20 percent or more and at 60 or more, so the fill should grow by
  // about 0.4. The looser bounds leave room for painting that trails the bar's value.
  EXPECT_GT(shares[0], 0.15);
  EXPECT_GT(shares[1], shares[0] + 0.2);
  EXPECT_TRUE(Util_IsAppWillBeForceTerminated());
  EXPECT_TRUE(update->restart_pending());
  EXPECT_EQ(install_.quits(), 0) << "the windows' close rule ends the client";
  // The whole tree is compared, so a lost or stray file fails here as well as a wrong client.
  EXPECT_EQ(updater_test::ReadTree(install_.bundle()),
            updater_test::Overlay(kOldApp, {{"Contents/MacOS/client", kNewClient}}));
  EXPECT_EQ(events_.messages("update_strategy"), Strings{"promot"});
  EXPECT_EQ(events_.messages("update_progress"),
            (Strings{"showUpdateMsg", "updateProgressBegin", "slot_updateProgressBegin",
                     "showUpdateSuccess", "updating window closed!", "UpdateInstallSuccess",
                     "update start install success!", "client now close!"}));
}

// Cancels once the bar has moved, which proves that the download was really under way. The same
// controller must then be able to check again without a reset.
TEST_F(UpdateRoadTest, CancellingTheDownloadStopsItAndTheNextCheckRuns) {
  // About 13 seconds for the whole package.
  Offer("prompt", std::chrono::milliseconds(700));
  QProgressBar* bar = nullptr;
  Script script;
  script.onModal<DialogUpdate>([](DialogUpdate& d) { update_ui::ClickChild(d, "btnUpdate"); })
      .onModal<DialogUpdating>(
          [&](DialogUpdating& d) { bar = d.findChild<QProgressBar*>("progressBar"); })
      .then([&] { return bar->value() > 0; },
            [] {
              update_ui::ClickChild(*update_ui::ModalOnScreen<DialogUpdating>(),
                                    "btnUpdatingCancel");
            });
  CAppUpdate* update = Check();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Run(script, [&] { return update->status() == Status::kIdle; }));
  // The whole package would need about 13 s, so ending within 10 s shows that the cancel did not
  // wait for the rest.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(updater_test::ReadTree(install_.bundle()), kOldApp);
  EXPECT_FALSE(update->restart_pending());
  EXPECT_EQ(main_->closes, 0);

  // A later check prompts again.
  Script again;
  again.onModal<DialogUpdate>([](DialogUpdate& d) { update_ui::ClickChild(d, "btnLater"); });
  update->check_updates(manager_, true);
  ASSERT_TRUE(Run(again, [&] { return update->status() == Status::kIdle; }));
  // Two checks but one download: the second prompt is answered with "later".
  EXPECT_EQ(server_.RequestCount("/check"), 2u);
  EXPECT_EQ(server_.RequestCount("/pkg"), 1u);
  // The cancelled download leaves neither a success nor an error event; the next entry is already
  // the second prompt.
  EXPECT_EQ(events_.messages("update_progress"),
            (Strings{"showUpdateMsg", "updateProgressBegin", "slot_updateProgressBegin",
                     "showUpdateMsg"}));
}

TEST_F(UpdateRoadTest, AFailedDownloadIsToldAndTheNextCheckOffersItAgain) {
  for (const AnswerCase& c :
       {AnswerCase{"normal", "prompt", {}, 0}, AnswerCase{"forced", "force", {}, 0}}) {
    server_.Reply("/check", 200,
                  updater_test::UpdateAnswer(c.strategy, "2.0.0", server_.Url("/missing")),
                  "application/json");
    QString told;
    Script script;
    script.onModal<DialogUpdate>([](DialogUpdate& d) { update_ui::ClickChild(d, "btnUpdate"); })
        .onModal<DialogMessageBox>([&](DialogMessageBox& box) {
          told = box.findChild<QLabel*>("lblTip")->text();
          update_ui::ClickChild(box, "btnOk");
        });
    CAppUpdate* update = Check();
    ASSERT_TRUE(Run(script, [&] { return update->status() == Status::kIdle; })) << c.name;
    EXPECT_EQ(told, "The update could not be downloaded. It will be offered again.") << c.name;
    EXPECT_EQ(main_->closes, 0) << c.name << ": the client goes on";
    EXPECT_EQ(install_.quits(), 0) << c.name;

    bool offered = false;
    Script again;
    again.onModal<DialogUpdate>([&](DialogUpdate& d) {
      offered = true;
      d.reject();
    });
    update->check_updates(manager_, false);
    ASSERT_TRUE(Run(again, [&] { return update->status() == Status::kIdle; })) << c.name;
    EXPECT_TRUE(offered) << c.name;
    CAppUpdate::PureInstance();
    Renew();
  }
  EXPECT_EQ(updater_test::ReadTree(install_.bundle()), kOldApp);
}

}  // namespace
