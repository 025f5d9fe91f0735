/*
 * Checks the texts that the quit confirmation and the about dialog show when the test runs from a
 * bundle, then ends the about dialog's modal run with a pointer click on its caption button.
 */
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "client/dialogs/dialog_about.h"
#include "client/dialogs/dialog_ensure_exist.h"
#include "client/chrome/group_push_button.h"
#include "tests/client_ui/ui_session.h"

// Built into a bundle layout whose Resources say Chinese and a version.
class DialogsBundleTest : public ::testing::Test {
 protected:
  void SetUp() override { ui_session::Start(); }
};

TEST_F(DialogsBundleTest, QuitConfirmationAsksInChinese) {
  DialogEnsureExist dialog(nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>("lblTip")->text(), QString::fromUtf8("确定要退出应用吗？"));
}

TEST_F(DialogsBundleTest, AboutShowsTheVersionTheBrowserHostReports) {
  DialogAbout about(nullptr);
  EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version V2.7.13-beta");
  EXPECT_EQ(about.findChild<QLabel*>("lblAppName")->text(), "QUORVA TEACHER APP");

  // exec() blocks below, so the click is queued first and runs from the dialog's own event loop,
  // where it can wait for the window to appear.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(ui_session::WaitUntil(
        [&] { return about.windowHandle() && about.windowHandle()->isExposed(); }));
    ui_session::Settle(150);
    CGroupPushButton* close = about.findChild<CGroupPushButton*>();
    ui_session::Click(close->mapToGlobal(close->rect().center()));
  });
  EXPECT_EQ(about.exec(), 0) << "closing is the only way out";
}
