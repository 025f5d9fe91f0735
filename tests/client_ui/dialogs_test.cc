/*
 * Drives the client's modal dialogs with pointer clicks and key events and checks their texts,
 * results, position and caption buttons, along with the row height of the list delegate. exec()
 * blocks its caller, so a test queues its actions on a zero timer beforehand. They run inside the
 * dialog's event loop, wait until it is on screen, act and so end the run; the result is compared
 * once exec() has returned.
 */
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "client/dialogs/dialog_base.h"
#include "client/dialogs/dialog_ensure_exist.h"
#include "client/dialogs/dialog_message_box.h"
#include "client/chrome/group_push_button.h"
#include "client/dialogs/list_item_delegate.h"
#include "client/chrome/window_handler.h"
#include "tests/client_ui/ui_session.h"

namespace {

// In global coordinates, because ui_session::Click moves the X pointer over the screen and does
// not address a widget.
QPoint CentreOf(QWidget* widget) {
  return widget->mapToGlobal(widget->rect().center());
}

// Runs `step` once `dialog` is on screen inside its modal run.
void WhenShown(QWidget* dialog, std::function<void()> step) {
  // `step` is copied, as WhenShown returns before the timer fires. What the step itself captures
  // by reference has to live until exec() returns.
  QTimer::singleShot(0, [dialog, step] {
    ASSERT_TRUE(ui_session::WaitUntil(
        [dialog] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }));
    ui_session::Settle(150);
    step();
  });
}

// The dialog that is open and modal right now, if it is a T.
template <typename T>
T* OpenDialog() {
  // Null when nothing is modal and also when the modal widget is of another class, so it serves
  // both as a wait condition and as proof that a box is gone.
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui_session::Start(); }
};

struct Answer {
  const char* way;
  std::function<void(QDialog&)> act;
  // What exec() returns: 1 is QDialog::Accepted, 0 is QDialog::Rejected.
  int expected;
};

TEST_F(DialogsTest, QuitConfirmationSaysYesOnlyForTheYesButton) {
  const Answer answers[] = {
      {"yes", [](QDialog& d) { ui_session::Click(CentreOf(d.findChild<QWidget*>("btnYes"))); }, 1},
      {"no", [](QDialog& d) { ui_session::Click(CentreOf(d.findChild<QWidget*>("btnNo"))); }, 0},
      {"caption close",
       [](QDialog& d) { ui_session::Click(CentreOf(d.findChild<CGroupPushButton*>())); }, 0},
      {"Escape", [](QDialog& d) { QTest::keyClick(d.windowHandle(), Qt::Key_Escape); }, 0},
  };
  for (const Answer& answer : answers) {
    DialogEnsureExist dialog(nullptr);
    WhenShown(&dialog, [&] { answer.act(dialog); });
    EXPECT_EQ(dialog.exec(), answer.expected) << answer.way;
  }
}

TEST_F(DialogsTest, QuitConfirmationAsksInEnglishByDefault) {
  DialogEnsureExist dialog(nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>("lblTip")->text(), "Do you wish to exit the app?");
  ASSERT_NE(dialog.findChild<CGroupPushButton*>(), nullptr);
  EXPECT_EQ(dialog.findChildren<CGroupPushButton*>().size(), 1) << "only a close button";
}

TEST_F(DialogsTest, ModalRunsAreCentredOnTheAvailableAreaEvenWhenLarger) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize sizes[] = {{424, 115}, {area.width() + 600, area.height() + 301}};
  for (const QSize& size : sizes) {
    DialogEnsureExist dialog(nullptr);
    dialog.resize(size);
    QPoint shownAt;
    WhenShown(&dialog, [&] {
      // Read inside the run, because the position under test is the one the dialog has while
      // exec() shows it.
      shownAt = dialog.pos();
      dialog.reject();
    });
    dialog.exec();
    // QRect's right() is left + width - 1, and each half is rounded as a whole number. On an area
    // of 1280 by 800 at the origin, 424 by 115 gives 639 - 211 = 428 and 399 - 57 = 342. The
    // larger size, 1880 by 1101, gives 639 - 939 = -300 and 399 - 550 = -151, so it starts off the
    // screen and is not moved back to the edge.
    const QPoint expected((area.left() + area.right()) / 2 - (size.width() - 1) / 2,
                          (area.top() + area.bottom()) / 2 - (size.height() - 1) / 2);
    EXPECT_EQ(shownAt, expected) << size.width() << " x " << size.height();
  }
}

TEST_F(DialogsTest, CaptionButtonsFollowTheWindowHints) {
  struct Case {
    Qt::WindowFlags extra;
    bool expectClose;
  };
  for (const Case& c : {Case{{}, false}, Case{Qt::WindowCloseButtonHint, true}}) {
    // Qt::CustomizeWindowHint turns off the default title bar hints, so the close button depends
    // on `extra` alone.
    CDialogBase dialog(nullptr, Qt::CustomizeWindowHint | c.extra);
    auto* root = new QVBoxLayout(&dialog);
    auto* caption = new QHBoxLayout;
    auto* macButtons = new QHBoxLayout;
    caption->addLayout(macButtons);
    root->addLayout(caption);
    WindowHandler handler(&dialog, root, caption, macButtons, nullptr);
    handler.setWindowFramelessFlags(0, false);
    EXPECT_EQ(handler.closeBtn() != nullptr, c.expectClose);
    // The count shows that the close button went into this layout and that no other button came
    // with it.
    EXPECT_EQ(macButtons->count(), c.expectClose ? 1 : 0);
  }
}

struct BoxEnding {
  const char* way;
  std::function<void(DialogMessageBox&)> act;
};

TEST_F(DialogsTest, MessageBoxShowsItsTitleAndTextAndEndsEveryWay) {
  const BoxEnding endings[] = {
      {"OK",
       [](DialogMessageBox& b) { ui_session::Click(CentreOf(b.findChild<QWidget*>("btnOk"))); }},
      {"caption close",
       [](DialogMessageBox& b) { ui_session::Click(CentreOf(b.findChild<CGroupPushButton*>())); }},
      {"Escape", [](DialogMessageBox& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Escape); }},
  };
  for (const BoxEnding& ending : endings) {
    // Set inside the timer, so that a box which returned before the checks ran does not pass.
    bool checked = false;
    QTimer::singleShot(0, [&] {
      // critical() makes its own box and hands out no pointer, so the test finds it as the active
      // modal widget.
      ASSERT_TRUE(ui_session::WaitUntil([] { return OpenDialog<DialogMessageBox>(); }));
      DialogMessageBox& box = *OpenDialog<DialogMessageBox>();
      ui_session::Settle(150);
      auto* caption = box.findChild<QLabel*>("lblCaption");
      EXPECT_EQ(caption->text(), "Upload");
      EXPECT_EQ(box.findChild<QLabel*>("lblTip")->text(), "No larger than 1 MB!");
      // The caption label has to follow a later title change, not only show the title the box was
      // opened with.
      box.setWindowTitle("Renamed");
      EXPECT_EQ(caption->text(), "Renamed");
      checked = true;
      // Comes last, because it ends the box's run and `box` is not to be used after that.
      ending.act(box);
    });
    DialogMessageBox::critical(nullptr, "Upload", "No larger than 1 MB!");
    EXPECT_TRUE(checked) << ending.way;
    EXPECT_EQ(OpenDialog<DialogMessageBox>(), nullptr) << ending.way;
  }
}

TEST_F(DialogsTest, MessageBoxWithAnEmptyTitleHasAnEmptyCaption) {
  DialogMessageBox box(nullptr, "", "Can't Load the picture!");
  EXPECT_EQ(box.findChild<QLabel*>("lblCaption")->text(), "");
}

TEST_F(DialogsTest, ListDelegateKeepsTheBaseHeightUnlessGivenOne) {
  QStandardItemModel model(1, 1);
  model.setItem(0, 0, new QStandardItem("Category"));
  CListItemDelegate delegate(nullptr);
  const QStyleOptionViewItem option;
  const int base = delegate.sizeHint(option, model.index(0, 0)).height();
  // `base` was measured before any height was set. Both 0 and -1 have to lead back to it, while a
  // positive height such as 26 replaces it.
  for (int height : {0, -1}) {
    delegate.setFixedHeight(height);
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), base) << height;
  }
  delegate.setFixedHeight(26);
  EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 26);
}

}  // namespace
