/*
 * Checks the window minimum, the small-screen test and the popup rectangle for several available
 * screen areas.
 */
#include "client/window_min_size.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowMinSizeTest, SmallScreensShrinkTheMinimumAndPopupsFillThem) {
  struct Case {
    QRect available;
    QSize min_size;
    bool small;
    QRect popup;
  };
  const Case cases[] = {
      {QRect(0, 0, 1440, 877), QSize(800, 600), false, QRect(40, 40, 1400, 837)},
      {QRect(0, 0, 1024, 576), QSize(800, 576), true, QRect(0, 0, 1024, 576)},
      {QRect(0, 0, 700, 900), QSize(700, 600), true, QRect(0, 0, 700, 900)},
      {QRect(0, 0, 800, 600), QSize(800, 600), false, QRect(40, 40, 760, 560)},
      // A primary screen away from the origin.
      {QRect(1920, 24, 1440, 877), QSize(800, 600), false, QRect(1960, 64, 1400, 837)},
  };
  // The minimum is 800 x 600, cut per side to what is available, and a screen is small once a side
  // is cut; exactly 800 x 600 is not. Otherwise popups start 40 in from the top left and reach the
  // far edges: 1440 - 40 = 1400 wide.
  for (const Case& c : cases) {
    EXPECT_EQ(WindowMinSizeFor(c.available.size()), c.min_size) << c.available.width();
    EXPECT_EQ(IsSmallScreen(c.available.size()), c.small) << c.available.width();
    EXPECT_EQ(PopupGeometryFor(c.available), c.popup) << c.available.width();
  }
}

}  // namespace
