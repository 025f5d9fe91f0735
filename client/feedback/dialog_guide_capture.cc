/*
 * Shows a hint as a frameless, translucent window. The constructor prepares the window, and
 * paintEvent fills it with one picture.
 */
#include "client/feedback/dialog_guide_capture.h"

#include <QPainter>
#include <QPixmap>

#include "client/util/util_skin.h"
#include "ui_dialog_guide_capture.h"

DialogGuideCapture::DialogGuideCapture(QWidget* parent)
    : QDialog(parent), ui_(new Ui_DialogGuideCapture) {
  ui_->setupUi(this);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Without this, places where the picture is transparent would not show what lies behind.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_InputMethodTransparent);
  setWidgetBackgroundImage(this, "guide_capture_mac", "", "", "", "");
}

DialogGuideCapture::~DialogGuideCapture() {
  delete ui_;
}

void DialogGuideCapture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Stretched to the window's rectangle whatever the picture's own size, hence the smoothing hint.
  painter.drawPixmap(rect(), QPixmap(getQrcResFullPath("guide_capture_mac")));
}
