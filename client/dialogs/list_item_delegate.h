#ifndef CLIENT_LIST_ITEM_DELEGATE_H_
#define CLIENT_LIST_ITEM_DELEGATE_H_

#include <QItemDelegate>

// Item delegate of the client's drop-down lists: a fixed row height and a
// focus rectangle that can be switched off.
class CListItemDelegate : public QItemDelegate {
  Q_OBJECT

 public:
  explicit CListItemDelegate(QObject* parent);

  // A height of 0 or less keeps the base height.
  void setFixedHeight(int height);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  bool draw_focus_ = true;

 protected:
  void drawFocus(QPainter* painter,
                 const QStyleOptionViewItem& option,
                 const QRect& rect) const override;

 private:
  int fixed_height_ = -1;
};

#endif  // CLIENT_LIST_ITEM_DELEGATE_H_
