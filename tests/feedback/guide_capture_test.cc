#include <QColor>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "client/feedback/dialog_guide_capture.h"
#include "tests/client_ui/ui_session.h"

namespace {

// Mean absolute channel difference of `shown` from `path` drawn at its size,
// over the opaque body of the bubble (below the arrow's row).
double BodyDifference(const QImage& shown, const QString& path, int scale) {
  const QImage picture =
      QImage(path).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double sum = 0;
  int count = 0;
  for (int y = 12 * scale; y < 40 * scale; ++y) {
    for (int x = 8 * scale; x < 258 * scale; ++x, ++count) {
      const QRgb p = shown.pixel(x, y);
      const QRgb q = picture.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * count);
}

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
  if (scale == 2) {
    const double sharp = BodyDifference(shown, ":/imgs-2/guide_capture_mac", scale);
    const double blurred = BodyDifference(shown, ":/imgs/guide_capture_mac", scale);
    EXPECT_LT(sharp, 1.5);
    EXPECT_GT(blurred, 2 * sharp + 1);
  }
}

}  // namespace
