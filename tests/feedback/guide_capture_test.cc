#include <QColor>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

#include "client/feedback/dialog_guide_capture.h"
#include "tests/client_ui/ui_session.h"

namespace {

bool Orange(const QColor& c) {
  return c.red() > 200 && c.green() > 60 && c.green() < 170 && c.blue() < 90;
}

// Run at QT_SCALE_FACTOR 1 and 2: the bubble keeps its size in points and
// fills as many device pixels as the screen has for them.
TEST(GuideCaptureTest, IsAFramelessBubbleAboveOtherWindows) {
  ui_session::Start();
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  const int scale = factor ? std::atoi(factor) : 1;
  DialogGuideCapture bubble;
  bubble.move(200, 150);
  ASSERT_TRUE(ui_session::ShowAndWait(&bubble));

  EXPECT_EQ(bubble.size(), QSize(266, 44));
  EXPECT_TRUE(bubble.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(bubble.windowFlags() & Qt::WindowStaysOnTopHint);
  const QImage shown = ui_session::Grab(QRect(bubble.pos(), bubble.size()));
  ASSERT_EQ(shown.size(), QSize(266, 44) * scale);
  // The body under the arrow's row, its left end, and the arrow's tip.
  EXPECT_TRUE(Orange(shown.pixelColor(6 * scale, 30 * scale)));
  EXPECT_TRUE(Orange(shown.pixelColor(188 * scale, 4 * scale)));
  EXPECT_FALSE(Orange(shown.pixelColor(40 * scale, 2 * scale)));
}

}  // namespace
