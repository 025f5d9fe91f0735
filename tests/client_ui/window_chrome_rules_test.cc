#include "client/chrome/window_chrome_rules.h"

#include <gtest/gtest.h>

namespace {

// A 400 x 300 window at (100, 100): sides at x 100 and 499, y 100 and 399.
const QRect kFrame(100, 100, 400, 300);

// `expectedArea` is an int because areas combine as bits, a corner being two edges at once.
struct HitCase {
  const char* what;
  QPoint pointer;
  bool resizable;
  int expectedArea;
  Qt::CursorShape expectedCursor;
};

TEST(WindowChromeRulesTest, HitTestFindsEdgesCornersCaptionAndClient) {
  // The edge band is 8 px deep, offsets 0 to 7: x 107 is 7 from the left and hits, x 108 doesn't,
  // and y 392 is 399 - 7 and hits. In a resizable window the band wins over the caption.
  const HitCase cases[] = {
      {"7 px from the left is on the edge", {107, 250}, true, kHitLeft, Qt::SizeHorCursor},
      {"8 px from the left is not", {108, 250}, true, kHitClient, Qt::ArrowCursor},
      {"right edge", {495, 250}, true, kHitRight, Qt::SizeHorCursor},
      {"bottom edge", {300, 392}, true, kHitBottom, Qt::SizeVerCursor},
      {"top edge", {300, 100}, true, kHitTop, Qt::SizeVerCursor},
      {"top-left corner", {103, 103}, true, kHitTopLeft, Qt::SizeFDiagCursor},
      {"top-right corner", {497, 104}, true, kHitTopRight, Qt::SizeBDiagCursor},
      {"bottom-left corner", {106, 398}, true, kHitBottomLeft, Qt::SizeBDiagCursor},
      {"bottom-right corner", {499, 399}, true, kHitBottomRight, Qt::SizeFDiagCursor},
      {"caption below the top band", {300, 115}, true, kHitCaption, Qt::ArrowCursor},
      {"not resizable: the left edge is client", {101, 250}, false, kHitClient, Qt::ArrowCursor},
      {"not resizable: the top edge is caption", {300, 101}, false, kHitCaption, Qt::ArrowCursor},
  };
  const int captionBottom = 29;
  for (const HitCase& c : cases) {
    // The caption test takes y relative to the window's top, so the pointer at y 115 passes 15,
    // which is within the caption bottom of 29.
    HitResult hit =
        HitTestWindow(kFrame, c.pointer, c.resizable, c.pointer.y() - kFrame.top(), captionBottom);
    EXPECT_EQ(hit.area, c.expectedArea) << c.what;
    EXPECT_EQ(hit.cursor, c.expectedCursor) << c.what;
  }
}

TEST(WindowChromeRulesTest, CaptionNeedsACaptionLayoutBelowTheTop) {
  // The pointer is 10 px down in all three calls. A caption bottom of -1 or 0 means there is no
  // caption to hit, while 30 lies below the pointer.
  EXPECT_EQ(HitTestWindow(kFrame, {300, 110}, false, 10, -1).area, kHitClient);
  EXPECT_EQ(HitTestWindow(kFrame, {300, 110}, false, 10, 0).area, kHitClient);
  EXPECT_EQ(HitTestWindow(kFrame, {300, 110}, false, 10, 30).area, kHitCaption);
}

struct ResizeCase {
  const char* what;
  int width;  // current width; the window spans x 100 .. 100 + width - 1
  int area;
  int delta;  // pointer x (left band) or y (bottom band) relative to that edge
  QRect expected;
};

TEST(WindowChromeRulesTest, ResizeKeepsTheOppositeEdgeAtMinimumAndMaximum) {
  const QSize minimum(300, 200);
  const QSize maximum(600, 500);
  // A limit stops the dragged edge and never pushes the opposite one. For the left edge moved by
  // 150, the pointer is at x 250 and the width would be 250; the minimum of 300 puts the left at
  // 500 - 300 = 200. Moved by -350, the width would be 750, so the maximum of 600 puts it at 500 -
  // 600 = -100.
  const ResizeCase cases[] = {
      {"left edge follows the pointer", 400, kHitLeft, -30, QRect(70, 100, 430, 300)},
      {"left edge at minimum cannot move right", 300, kHitLeft, 40, QRect(100, 100, 300, 300)},
      {"left edge at minimum can move left", 300, kHitLeft, -40, QRect(60, 100, 340, 300)},
      {"left edge overshooting the minimum stops there", 400, kHitLeft, 150,
       QRect(200, 100, 300, 300)},
      {"left edge overshooting the maximum stops there", 400, kHitLeft, -350,
       QRect(-100, 100, 600, 300)},
      {"right edge overshooting the minimum stops there", 400, kHitRight, -150,
       QRect(100, 100, 300, 300)},
      {"right edge at maximum cannot grow", 600, kHitRight, 50, QRect(100, 100, 600, 300)},
      {"bottom edge overshooting the minimum stops there", 400, kHitBottom, -250,
       QRect(100, 100, 400, 200)},
      {"top edge overshooting the minimum keeps the bottom", 400, kHitTop, 180,
       QRect(100, 200, 400, 200)},
      {"client area leaves the frame alone", 400, kHitClient, 50, QRect(100, 100, 400, 300)},
  };
  for (const ResizeCase& c : cases) {
    const QRect frame(100, 100, c.width, 300);
    // Starting from the centre keeps the axis that isn't being dragged away from the edges, so
    // only the changed coordinate can affect the result.
    QPoint pointer(frame.center());
    if (c.area & kHitLeft)
      pointer.setX(frame.left() + c.delta);
    if (c.area & kHitRight)
      pointer.setX(frame.right() + c.delta);
    if (c.area & kHitTop)
      pointer.setY(frame.top() + c.delta);
    if (c.area & kHitBottom)
      pointer.setY(frame.bottom() + c.delta);
    // The client case moves both coordinates, to show that neither axis reacts.
    if (c.area == kHitClient)
      pointer += QPoint(c.delta, c.delta);
    EXPECT_EQ(ResizedFrame(frame, c.area, pointer, minimum, maximum), c.expected) << c.what;
  }
}

}  // namespace
