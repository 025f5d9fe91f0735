// The update windows as a person sees them: texts, buttons, the progress
// figures and bar.

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

#include "client/update/dialog_update.h"
#include "client/update/dialog_updated.h"
#include "client/update/dialog_updating.h"
#include "client/chrome/group_push_button.h"
#include "tests/client_update/update_ui.h"

#include <X11/Xlib.h>

namespace {

QString Text(QWidget& window, const char* label) {
  return window.findChild<QLabel*>(label)->text();
}

// isVisibleTo() asks whether the child would show if the window did. These windows have not been
// shown when this is asked, so isVisible() would be false for every child.
bool Shown(QWidget& window, const char* name) {
  return window.findChild<QWidget*>(name)->isVisibleTo(&window);
}

class UpdateWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { update_ui::Start(); }
};

TEST_F(UpdateWindowsTest, PromptsShowTheOfferAndOnlyTheNormalOneCanBePutOff) {
  DialogUpdate normal(nullptr, false);
  // The tags and the line break have to come back as typed: a detail box that read the text as
  // HTML would return it without the tags.
  normal.setUpdateMessage("2.0.0", "<b>Faster</b>\nlessons");
  EXPECT_EQ(Text(normal, "lblVersion"), "New version available | V2.0.0");
  EXPECT_EQ(normal.findChild<QPlainTextEdit*>("textVerDetail")->toPlainText(),
            "<b>Faster</b>\nlessons");
  EXPECT_TRUE(Shown(normal, "btnLater"));
  EXPECT_EQ(normal.findChildren<CGroupPushButton*>().size(), 1) << "a close button";

  DialogUpdate forced(nullptr, true);
  // Null texts count as empty ones: the version sentence keeps its bare "v", and the detail box
  // stays blank.
  forced.setForceUpdateMessage(nullptr, nullptr);
  EXPECT_EQ(Text(forced, "lblVersion"), "Update to Version v or Quit");
  EXPECT_TRUE(forced.findChild<QPlainTextEdit*>("textVerDetail")->toPlainText().isEmpty());
  EXPECT_FALSE(Shown(forced, "btnLater"));
  EXPECT_TRUE(forced.findChildren<CGroupPushButton*>().isEmpty());
}

// One report and what it must show: total and done are in kilobytes, and both the percent and the
// megabytes are rounded down.
struct Figures {
  qint64 total, done;
  int bar;
  const char* percent;
  const char* size;
};

TEST_F(UpdateWindowsTest, ProgressShowsWholePercentAndMegabytesOfKilobytes) {
  // 1023 of 2047 is 49.97 percent and shows 49; its sizes, divided by 1024, show 0M of 1M. A total
  // of zero or less gives 0 percent instead of a division, while the done size is still shown, as
  // 5000 / 1024 = 4M.
  const Figures cases[] = {
      {102400, 51200, 50, "50%", "50M / 100M"},
      {2047, 1023, 49, "49%", "0M / 1M"},
      {0, 0, 0, "0%", "0M / 0M"},
      {0, 5000, 0, "0%", "4M / 0M"},
      {-1, 10, 0, "0%", "0M / 0M"},
      // 6 GB: the product of done and 100 passes 32 bits.
      {6291456, 6291455, 99, "99%", "6143M / 6144M"},
  };
  DialogUpdating window(nullptr, false);
  QProgressBar* bar = window.findChild<QProgressBar*>("progressBar");
  for (const Figures& c : cases) {
    window.UpdateProgress(c.total, c.done, 512);
    EXPECT_EQ(bar->value(), c.bar) << c.total << " " << c.done;
    EXPECT_EQ(Text(window, "lblDownPercent"), c.percent) << c.total << " " << c.done;
    EXPECT_EQ(Text(window, "lblDownSize"), c.size) << c.total << " " << c.done;
  }
  // Puts 30 percent on display first, so that the reset has something to clear.
  window.UpdateProgress(100, 30, 0);
  window.ResetUpdateProgress();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(Text(window, "lblDownPercent"), "0%");
  EXPECT_EQ(Text(window, "lblDownSize"), "0M / 0M");
}

TEST_F(UpdateWindowsTest, BarFillsAsTheDownloadAdvances) {
  DialogUpdating window(nullptr, false);
  // FilledShare() measures pixels on the screen, so unlike the other progress test this one needs
  // the window shown.
  ASSERT_TRUE(ui_session::ShowAndWait(&window));
  QProgressBar* bar = window.findChild<QProgressBar*>("progressBar");
  EXPECT_LT(update_ui::FilledShare(bar), 0.05);
  window.UpdateProgress(1000, 250, 0);
  // A new value only schedules a repaint; measuring before it has happened would still find the
  // old fill.
  ui_session::Settle();
  EXPECT_NEAR(update_ui::FilledShare(bar), 0.25, 0.05);
  window.UpdateProgress(1000, 750, 0);
  ui_session::Settle();
  EXPECT_NEAR(update_ui::FilledShare(bar), 0.75, 0.05);
}

// What a window manager sends when the user closes the window.
void WindowManagerClose(QWidget& window) {
  Display* display = static_cast<Display*>(ui_session::XDisplay());
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.winId();
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // With format 32 the payload is read as longs: the protocol's atom goes in l[0], the timestamp
  // in l[1].
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the event to the client that created the window, here the test's own
  // process.
  XSendEvent(display, window.winId(), False, NoEventMask, &event);
  // XSendEvent() only queues the request in Xlib's buffer; without the flush it might not leave
  // before the script waits for its effect.
  XFlush(display);
}

// Escape and the window manager's close end a normal download's window;
// a forced one stays until the client itself closes it.
TEST_F(UpdateWindowsTest, ForcedDownloadOffersNoWayOut) {
  DialogUpdating normal(nullptr, false);
  EXPECT_TRUE(Shown(normal, "btnUpdatingCancel"));
  EXPECT_EQ(normal.findChildren<CGroupPushButton*>().size(), 1);
  EXPECT_EQ(Text(normal, "lblDownloading"), "Downloading");
  EXPECT_EQ(Text(normal, "lblDownloadtime"), "It may take a few minutes. Please wait.");
  DialogUpdating forced(nullptr, true);
  EXPECT_FALSE(Shown(forced, "btnUpdatingCancel"));
  EXPECT_TRUE(forced.findChildren<CGroupPushButton*>().isEmpty());

  // Both functions take a plain QWidget&; the wrapper lets them serve as script actions for a
  // DialogUpdating. The same two windows are run again for each way, so a closed window must be
  // able to exec() once more.
  const std::function<void(DialogUpdating&)> ways[] = {update_ui::PressEscape, WindowManagerClose};
  for (const auto& way : ways) {
    update_ui::Script ends;
    ends.onModal<DialogUpdating>(way);
    // Has to come before exec(), which blocks until the window ends; the steps run from the event
    // loop inside it.
    ends.start();
    EXPECT_EQ(normal.exec(), 0);

    bool forced_stayed = false;
    update_ui::Script stays;
    stays.onModal<DialogUpdating>([&](DialogUpdating& window) {
      way(window);
      // Gives the request time to take effect, so that a window that closes late is not counted as
      // having stayed.
      ui_session::Settle();
      forced_stayed = window.isVisible();
      // Ends exec() after the visibility was noted; the forced window ignored the user's way out,
      // so nothing else would.
      window.close();
    });
    stays.start();
    EXPECT_EQ(forced.exec(), 0);
    EXPECT_TRUE(forced_stayed);
  }
}

TEST_F(UpdateWindowsTest, UpToDateWindowShowsTheVersionAndCloses) {
  DialogUpdated window(nullptr);
  // Only the start is compared, since this test does not fix the version that follows.
  EXPECT_TRUE(Text(window, "lblVersion").startsWith("Version V"));
  EXPECT_EQ(Text(window, "lblUpdateDetail"), "Already updated to the latest Version");
  update_ui::Script script;
  script.onModal<DialogUpdated>(update_ui::ClickClose).start();
  EXPECT_EQ(window.exec(), 0);
}

}  // namespace
