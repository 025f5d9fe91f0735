#include "client/dialogs/list_item_delegate.h"

CListItemDelegate::CListItemDelegate(QObject* parent) : QItemDelegate(parent) {}

void CListItemDelegate::setFixedHeight(int height) {
  fixed_height_ = height;
}

QSize CListItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QSize size = QItemDelegate::sizeHint(option, index);
  if (fixed_height_ > 0)
    size.setHeight(fixed_height_);
  return size;
}

void CListItemDelegate::drawFocus(QPainter* painter,
                                  const QStyleOptionViewItem& option,
                                  const QRect& rect) const {
  if (draw_focus_)
    QItemDelegate::drawFocus(painter, option, rect);
}
