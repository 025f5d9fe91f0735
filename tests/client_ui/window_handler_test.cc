#include "client/chrome/window_handler.h"

#include <QBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/chrome/group_push_button.h"
#include "tests/client_ui/ui_session.h"

// Last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

// A window with the chrome's layouts: a 30 px caption over a page area.
class ChromeWindow : public QWidget {
 public:
  // The layouts must exist before the handler is created, since it receives them and puts its
  // buttons into them.
  explicit ChromeWindow(unsigned chromeFlags) {
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    caption_ = new QWidget(this);
    caption_->setFixedHeight(30);
    auto* captionLayout = new QHBoxLayout(caption_);
    captionLayout->setContentsMargins(15, 0, 14, 0);
    auto* macButtons = new QHBoxLayout;
    macButtons->setSpacing(8);
    auto* winButtons = new QHBoxLayout;
    captionLayout->addLayout(macButtons);
    captionLayout->addStretch();
    captionLayout->addLayout(winButtons);
    root_->addWidget(caption_);
    page_ = new QWidget(this);
    // Gives the page an X window of its own, which a foreign window can then have as its parent.
    page_->setAttribute(Qt::WA_NativeWindow);
    root_->addWidget(page_, 1);

    handler_ = new WindowHandler(this, root_, captionLayout, macButtons, winButtons);
    handler_->setWindowFramelessFlags(chromeFlags, false);
    // The handler only reports the click; the window changes its own state.
    connect(handler_, &WindowHandler::fullSrceenClicked, this, &QWidget::showFullScreen);
    connect(handler_, &WindowHandler::restoreClicked, this, &QWidget::showNormal);
    // The minimum width of 300 is the limit the resize test runs into.
    setMinimumSize(300, 200);
    setGeometry(200, 150, 400, 300);
  }

  // Covers the page with an X window of another client's kind, as the
  // embedded browser does: Qt never sees the pointer over it.
  void CoverPageWithForeignWindow() {
    // This is the test's own X connection, not Qt's, so the new window belongs to a different
    // client.
    auto* display = static_cast<::Display*>(ui_session::XDisplay());
    Window foreign = XCreateSimpleWindow(display, page_->winId(), 0, 0, page_->width(),
                                         page_->height(), 0, 0, 0x3366cc);
    // Selecting these events makes the server deliver them to this window instead of passing them
    // up to the page, so Qt's widgets get no pointer events there.
    XSelectInput(display, foreign, ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
    XMapWindow(display, foreign);
    // The window must exist on the server before a test moves the pointer over it.
    XSync(display, False);
    ui_session::Settle(100);
  }

  // The index relies on creation order. value() gives null when there are fewer than three
  // buttons, which the full-screen test checks before clicking.
  CGroupPushButton* fullScreenButton() const {
    // Created close, minimise, full screen.
    return findChildren<CGroupPushButton*>().value(2);
  }
  QWidget* caption() const { return caption_; }
  // When the caption has been taken out of the layout, the page moves up to index 0 and this turns
  // false.
  bool captionInLayout() const { return root_->itemAt(0)->widget() == caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override { handler_->paintBackgroudStyleAsNormal(event); }

 private:
  QVBoxLayout* root_;
  QWidget* caption_;
  QWidget* page_;
  WindowHandler* handler_;
};

QPoint CentreOf(QWidget* widget) {
  return widget->mapToGlobal(widget->rect().center());
}

class WindowHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { ui_session::Start(); }
};

TEST_F(WindowHandlerTest, CaptionDragMovesTheWindowAndTheClientAreaDoesNot) {
  ChromeWindow window(0);
  ASSERT_TRUE(ui_session::ShowAndWait(&window));
  const QRect start = window.frameGeometry();

  // The grab point is 15 px down, inside the 30 px caption. The pointer travels (120, 70), and the
  // window must move by exactly that without changing size.
  ui_session::Drag(start.topLeft() + QPoint(200, 15), start.topLeft() + QPoint(320, 85));
  ASSERT_TRUE(ui_session::WaitUntil(
      [&] { return window.frameGeometry().topLeft() == start.topLeft() + QPoint(120, 70); }));
  EXPECT_EQ(window.frameGeometry().size(), start.size());

  const QRect moved = window.frameGeometry();
  // The first drag starts in the middle of the page, the second 1 px from the left edge, where a
  // resizable window would resize. Neither may change the frame.
  ui_session::Drag(moved.topLeft() + QPoint(200, 150), moved.topLeft() + QPoint(260, 200));
  ui_session::Drag(moved.topLeft() + QPoint(1, 150), moved.topLeft() + QPoint(-60, 150));
  ui_session::Settle(200);
  EXPECT_EQ(window.frameGeometry(), moved) << "not resizable: edges are client area too";
}

TEST_F(WindowHandlerTest, EdgesResizeOverTheEmbeddedPageAndKeepTheOppositeEdge) {
  ChromeWindow window(WindowHandler::kResizable);
  ASSERT_TRUE(ui_session::ShowAndWait(&window));
  // Covered before any drag, so the edges have to work where Qt gets no pointer events of its own.
  window.CoverPageWithForeignWindow();
  const QRect start = window.frameGeometry();

  // The edge ends at the pointer rather than moving by the distance dragged: from left + 1 to left
  // - 60, the width becomes 400 + 60 = 460, not 461.
  ui_session::Drag(QPoint(start.left() + 1, start.top() + 150),
                   QPoint(start.left() - 60, start.top() + 150));
  ASSERT_TRUE(ui_session::WaitUntil([&] { return window.frameGeometry().width() == 460; }))
      << "now " << window.frameGeometry().width();
  EXPECT_EQ(window.frameGeometry().right(), start.right());
  EXPECT_EQ(window.frameGeometry().left(), start.left() - 60);

  const QRect wider = window.frameGeometry();
  ui_session::Drag(QPoint(wider.left() + 200, wider.bottom() - 1),
                   QPoint(wider.left() + 200, wider.bottom() + 40));
  ASSERT_TRUE(ui_session::WaitUntil([&] { return window.frameGeometry().height() == 340; }))
      << "now " << window.frameGeometry().height();
  EXPECT_EQ(window.frameGeometry().top(), wider.top());

  const QRect taller = window.frameGeometry();
  // Following the pointer would leave a width of 460 - 400 = 60, so the resize has to stop at the
  // minimum of 300 with the left edge in place.
  ui_session::Drag(QPoint(taller.right() - 1, taller.top() + 150),
                   QPoint(taller.right() - 400, taller.top() + 150));
  ASSERT_TRUE(ui_session::WaitUntil([&] { return window.frameGeometry().width() == 300; }))
      << "stops at the minimum width, now " << window.frameGeometry().width();
  EXPECT_EQ(window.frameGeometry().left(), taller.left());
}

TEST_F(WindowHandlerTest, FullScreenCaptionReturnsAtTheTopEdgeAndRestores) {
  ChromeWindow window(WindowHandler::kResizable);
  ASSERT_TRUE(ui_session::ShowAndWait(&window));
  ASSERT_NE(window.fullScreenButton(), nullptr);

  ui_session::Click(CentreOf(window.fullScreenButton()));
  ASSERT_TRUE(ui_session::WaitUntil([&] { return window.isFullScreen(); }));
  ui_session::Settle(200);
  // Full screen both hides the caption and takes it out of the layout, so the page can fill the
  // whole window.
  EXPECT_TRUE(window.caption()->isHidden());
  EXPECT_FALSE(window.captionInLayout());

  const QRect frame = window.frameGeometry();
  // Both drags stay well below the top edge, because reaching it would bring the caption back and
  // spoil the check that it stays hidden.
  ui_session::Drag(frame.topLeft() + QPoint(60, 80), frame.topLeft() + QPoint(160, 180));
  ui_session::Drag(frame.topLeft() + QPoint(1, 150), frame.topLeft() + QPoint(-60, 150));
  ui_session::Settle(300);
  EXPECT_EQ(window.frameGeometry(), frame) << "full screen neither drags nor resizes";
  EXPECT_TRUE(window.caption()->isHidden()) << "the pointer is not at the top edge";

  // Moving to row 0 is enough to show the caption; no press is needed.
  ui_session::MovePointer(frame.topLeft() + QPoint(60, 0));
  ASSERT_TRUE(ui_session::WaitUntil([&] { return window.caption()->isVisible(); }));

  // The same button now restores the window. Its centre is computed again because the caption has
  // only just been shown, and its place in full screen differs from before.
  ui_session::Click(CentreOf(window.fullScreenButton()));
  ASSERT_TRUE(ui_session::WaitUntil([&] { return !window.isFullScreen(); }));
  // Restoring must put the caption back at the top of the layout as well as show it, or it would
  // go on floating over the page.
  EXPECT_TRUE(window.captionInLayout());
  EXPECT_TRUE(window.caption()->isVisible());
}

}  // namespace
