/*
 * Shows group buttons in a real window, moves the X pointer over them and reads the colours that
 * reach the screen, so the path from input to painted picture is tested as a whole. Buttons with
 * the same group id light up together, by way of a registry that maps an id to its buttons; the
 * last test checks that registry without showing the window. The buttons are children of window_,
 * which deletes those still left when the fixture ends.
 */
#include "client/chrome/group_push_button.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "client/util/util_skin.h"
#include "tests/client_ui/ui_session.h"

namespace {

// Fill colours of the "Yes" pictures, away from their label.
const QRgb kYesNormal = qRgb(0xF5, 0x78, 0x45);
const QRgb kYesHover = qRgb(0xF7, 0x8D, 0x61);
const QRgb kYesPressed = qRgb(0xDC, 0x64, 0x34);

// Allows 6 per channel for small drawing differences. One colour could match two pictures only if
// they were within 12 in every channel, but normal and hover are 21 apart in green, normal and
// pressed 25 in red, and hover and pressed 27 in red.
bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 &&
         std::abs(qBlue(a) - qBlue(b)) <= 6;
}

// A white window holding buttons with the "Yes" pictures.
class GroupButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_session::Start();
    window_ = std::make_unique<QWidget>();
    window_->setGeometry(200, 200, 300, 100);
    window_->setAutoFillBackground(true);
    window_->setPalette(QPalette(Qt::white));
  }

  CGroupPushButton* AddButton(int x, const QString& group) {
    auto* button = new CGroupPushButton(window_.get());
    button->setGeometry(x, 30, 40, 24);
    button->SetGroupID(group);
    button->setActived(true);
    button->setNormalImg(getQrcResFullPath("btn_pop_yes_n"));
    button->setHoverdImg(getQrcResFullPath("btn_pop_yes_h"));
    button->setPushedImg(getQrcResFullPath("btn_pop_yes_s"));
    return button;
  }

  // Whether the screen shows the button's fill in `expected`, soon.
  static bool Shows(CGroupPushButton* button, QRgb expected) {
    // Polls, because a repaint reaches the screen only some turns of the event loop after the
    // input that caused it.
    return ui_session::WaitUntil(
        [&] {
          QPoint at = button->mapToGlobal(QPoint(4, 12));
          return Near(ui_session::Grab(QRect(at, QSize(1, 1))).pixel(0, 0), expected);
        },
        2000);
  }

  static QPoint Centre(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

  std::unique_ptr<QWidget> window_;
};

TEST_F(GroupButtonTest, ShowsNormalHoverAndPressedPicturesAndClicksOnRelease) {
  CGroupPushButton* button = AddButton(20, "solo");
  ASSERT_TRUE(ui_session::ShowAndWait(window_.get()));
  QSignalSpy clicked(button, &QPushButton::clicked);
  // The buttons end at y = 30 + 24 = 54, so (250, 80) is inside the window but over none of them.
  ui_session::MovePointer(window_->mapToGlobal(QPoint(250, 80)));
  EXPECT_TRUE(Shows(button, kYesNormal));

  ui_session::MovePointer(Centre(button));
  EXPECT_TRUE(Shows(button, kYesHover));
  ui_session::PressLeft();
  EXPECT_TRUE(Shows(button, kYesPressed));
  EXPECT_EQ(clicked.count(), 0);
  ui_session::ReleaseLeft();
  // The pointer is still over the button, so a release leads back to the hover picture, not to the
  // normal one.
  EXPECT_TRUE(Shows(button, kYesHover));
  EXPECT_EQ(clicked.count(), 1);
}

TEST_F(GroupButtonTest, HoveringOneButtonLightsItsWholeGroupOnly) {
  CGroupPushButton* first = AddButton(20, "caption");
  CGroupPushButton* second = AddButton(80, "caption");
  CGroupPushButton* other = AddButton(140, "elsewhere");
  ASSERT_TRUE(ui_session::ShowAndWait(window_.get()));

  ui_session::MovePointer(Centre(first));
  // Checks `second` while the pointer is over `first`, so the hover picture can only have come
  // through the group.
  EXPECT_TRUE(Shows(second, kYesHover));
  EXPECT_TRUE(Shows(other, kYesNormal));

  ui_session::MovePointer(window_->mapToGlobal(QPoint(250, 80)));
  EXPECT_TRUE(Shows(first, kYesNormal));
  EXPECT_TRUE(Shows(second, kYesNormal));
}

TEST_F(GroupButtonTest, FallsBackThroughThePicturesThatDoNotLoad) {
  CGroupPushButton* button = AddButton(20, "solo");
  button->setPushedImg(":/imgs/no_such_picture");
  CGroupPushButton* inactive = AddButton(80, "");
  inactive->setActived(false);
  // Borrows the pressed picture, whose colour differs from the normal and hover ones, so a match
  // proves that this image was drawn.
  inactive->setNoActivedImg(getQrcResFullPath("btn_pop_yes_s"));
  ASSERT_TRUE(ui_session::ShowAndWait(window_.get()));

  ui_session::MovePointer(Centre(button));
  ui_session::PressLeft();
  EXPECT_TRUE(Shows(button, kYesHover)) << "pressed without a pushed picture";
  ui_session::ReleaseLeft();
  EXPECT_TRUE(Shows(inactive, kYesPressed)) << "the not-active picture";
}

TEST_F(GroupButtonTest, RegistryKeepsOnePairAndNeverAnEmptyId) {
  CGroupPushButton* first = AddButton(20, "g");
  CGroupPushButton* second = AddButton(80, "g");
  // `first` is registered already, since AddButton gave it the id, so this call must neither add
  // it twice nor change the order, newest first.
  addToMapGroupButtons(first);
  EXPECT_EQ(SearchFromMapGroupButtons("g"), (QList<CGroupPushButton*>{second, first}));

  // An empty id takes the button out of "g", and registering it again must do nothing, or all
  // buttons without a group would light up together.
  second->SetGroupID("");
  addToMapGroupButtons(second);
  EXPECT_TRUE(SearchFromMapGroupButtons("").isEmpty());
  EXPECT_EQ(SearchFromMapGroupButtons("g"), (QList<CGroupPushButton*>{first}));

  // Deleting a button has to remove its entry, or the group would keep a dangling pointer for the
  // next lookup.
  delete first;
  EXPECT_TRUE(SearchFromMapGroupButtons("g").isEmpty());
}

}  // namespace
