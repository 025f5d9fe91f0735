/*
 * Draws a picture straight from its file: only the path is kept, and each paint checks and loads
 * the file again, so a file deleted or replaced meanwhile shows at the next repaint.
 */
#include "client/feedback/widget_image_preview.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include "client/util/util_screen.h"

WidgetImagePreview::WidgetImagePreview(QWidget* parent, bool frame)
    : QWidget(parent), frame_(frame) {}

void WidgetImagePreview::setFrame(bool frame) {
  frame_ = frame;
  update();
}

void WidgetImagePreview::setPreviewImage(const QString& path) {
  path_ = path;
  update();
}

bool WidgetImagePreview::imgVaild() const {
  return QFileInfo(path_).isFile();
}

void WidgetImagePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  if (imgVaild()) {
    QPixmap picture(path_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize target = Util_ProportionalScaleSize(picture.size(), QSize(w, h), false);
    // Half of the spare room goes on each side: a target 60 high in a widget 86 high starts at y
    // 13.
    painter.drawPixmap(QRect(QPoint((w - target.width()) / 2, (h - target.height()) / 2), target),
                       picture);
    painter.setPen(QPen(QColor("#EEEEEE"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  }
  // A 1-px outline reaches one pixel beyond the given size, so w - 1 and h - 1 keep it inside the
  // widget.
  if (frame_)
    painter.drawRect(0, 0, w - 1, h - 1);
}
