/*
 * Stores a status and repaints from it; Empty is the one value the painting tells apart, so a
 * change among the others looks the same.
 */
#include "client/feedback/widget_image_preview_status.h"

#include <QApplication>
#include <QPainter>

namespace {

QPen ThinPen(const char* colour, int width) {
  return QPen(QColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

}  // namespace

WidgetImagePreviewStatus::WidgetImagePreviewStatus(QWidget* parent) : QWidget(parent) {}

void WidgetImagePreviewStatus::setStatus(Status status) {
  status_ = status;
  update();
}

void WidgetImagePreviewStatus::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  painter.setPen(ThinPen("#DDDDDD", 1));
  painter.save();
  if (status_ == Empty) {
    QFont font;
    font.setFamily(QApplication::font().family());
    font.setPixelSize(40);
    painter.setFont(font);
    // The area is 20 px shorter than the widget, which lifts the plus 10 px above the centre and
    // makes room for the text.
    painter.drawText(QRect(0, 0, w, h - 20), Qt::AlignCenter, "+");
    painter.setPen(ThinPen("#D0D0D0", 1));
    font.setPixelSize(10);
    font.setWeight(57);
    painter.setFont(font);
    painter.drawText(QRect(0, 55, w, h - 55), Qt::AlignHCenter | Qt::AlignTop, "Upload image");
    // Widens the pen for the frame drawn below; the other states keep the 1-px pen set at the top.
    painter.setPen(ThinPen("#DDDDDD", 2));
  }
  painter.drawRect(0, 0, w - 1, h - 1);
  painter.restore();
}
