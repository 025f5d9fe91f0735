/*
 * Checks that at a scale factor of 2 a button is drawn from the double-size picture and not from
 * an enlarged normal one. Both candidates are rendered over white at the button's size in device
 * pixels, and the grabbed button has to be much closer to the first.
 */
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/chrome/group_push_button.h"
#include "client/util/util_skin.h"
#include "tests/client_ui/ui_session.h"

namespace {

// Mean absolute channel difference of two images of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y);
      QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  // Three channels per pixel, so the result is on the 0 to 255 scale of one channel.
  return sum / (3.0 * a.width() * a.height());
}

// `picture` over white, at `size`.
QImage OnWhite(const QString& path, QSize size) {
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), size), QImage(path));
  return out;
}

TEST(SkinHighDensityTest, DoubleScaleScreensDrawTheDoubleSizePictures) {
  qputenv("QT_SCALE_FACTOR", "2");
  ui_session::Start();
  EXPECT_EQ(getQrcResFullPath("btn_pop_yes_n"), ":/imgs-2/btn_pop_yes_n");

  QWidget window;
  window.setGeometry(100, 100, 200, 100);
  window.setAutoFillBackground(true);
  window.setPalette(QPalette(Qt::white));
  auto* button = new CGroupPushButton(&window);
  button->setGeometry(20, 20, 40, 24);
  button->setActived(true);
  button->setNormalImg(getQrcResFullPath("btn_pop_yes_n"));
  ASSERT_TRUE(ui_session::ShowAndWait(&window));

  const QImage sharpPicture = OnWhite(":/imgs-2/btn_pop_yes_n", {80, 48});
  QImage shown;
  ui_session::WaitUntil([&] {
    shown = ui_session::Grab(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    // At scale 2 the 40 by 24 button covers 80 by 48 device pixels. The size is tested first,
    // since MeanDifference reads both images over the size of the first.
    return shown.size() == QSize(80, 48) && MeanDifference(shown, sharpPicture) < 1.5;
  });
  ASSERT_EQ(shown.size(), QSize(80, 48));
  const double sharp = MeanDifference(shown, sharpPicture);
  const double blurred = MeanDifference(shown, OnWhite(":/imgs/btn_pop_yes_n", {80, 48}));
  EXPECT_LT(sharp, 1.5);
  // With `sharp` at 1.0, the enlarged picture has to differ by more than 3; the added 1 keeps a
  // margin when `sharp` is 0.
  EXPECT_GT(blurred, 2 * sharp + 1);
}

}  // namespace
