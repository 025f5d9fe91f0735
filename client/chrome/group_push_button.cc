#include "client/chrome/group_push_button.h"

#include <QMouseEvent>
#include <QMultiMap>
#include <QPainter>
#include <QPixmap>

namespace {

QMultiMap<QString, CGroupPushButton*> g_mapGroupButtons;

}  // namespace

void addToMapGroupButtons(CGroupPushButton* button) {
  if (!button || button->groupID().isEmpty())
    return;
  if (!g_mapGroupButtons.contains(button->groupID(), button))
    g_mapGroupButtons.insert(button->groupID(), button);
}

void removeFromMapGroupButtons(CGroupPushButton* button) {
  if (button)
    g_mapGroupButtons.remove(button->groupID(), button);
}

QList<CGroupPushButton*> SearchFromMapGroupButtons(const QString& id) {
  return g_mapGroupButtons.values(id);
}

CGroupPushButton::CGroupPushButton(QWidget* parent) : QPushButton(parent) {
  setMouseTracking(true);
  // A click leaves the keyboard focus where it was, as title-bar buttons do:
  // focus taken by a click would leave with the caption hidden in full
  // screen, and the focus-out turns the whole group inactive.
  setFocusPolicy(Qt::TabFocus);
}

CGroupPushButton::~CGroupPushButton() {
  removeFromMapGroupButtons(this);
}

void CGroupPushButton::SetGroupID(const QString& id) {
  if (id == group_id_)
    return;
  removeFromMapGroupButtons(this);
  group_id_ = id;
  addToMapGroupButtons(this);
}

void CGroupPushButton::setNormalImg(const QString& path) {
  normal_img_ = path;
  update();
}

void CGroupPushButton::setHoverdImg(const QString& path) {
  hover_img_ = path;
  update();
}

void CGroupPushButton::setPushedImg(const QString& path) {
  pushed_img_ = path;
  update();
}

void CGroupPushButton::setNoActivedImg(const QString& path) {
  inactive_img_ = path;
  update();
}

void CGroupPushButton::setActived(bool active) {
  active_ = active;
  update();
}

void CGroupPushButton::setHoverd(bool hovered) {
  group_hovered_ = hovered;
  if (!hovered)
    state_ &= ~kHover;
  update();
}

void CGroupPushButton::setActivedByGroupID(const QString& id, bool active) {
  for (CGroupPushButton* button : SearchFromMapGroupButtons(id))
    button->setActived(active);
}

void CGroupPushButton::setHoverdByGroupID(const QString& id, bool hovered) {
  for (CGroupPushButton* button : SearchFromMapGroupButtons(id))
    button->setHoverd(hovered);
}

void CGroupPushButton::setHidden(bool hidden) {
  setStateBit(kHover, false);
  QPushButton::setHidden(hidden);
}

void CGroupPushButton::setStateBit(unsigned bit, bool on) {
  state_ = on ? (state_ | bit) : (state_ & ~bit);
  update();
}

void CGroupPushButton::mousePressEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    setStateBit(kPressed, true);
}

void CGroupPushButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    return;
  bool wasPressed = state_ & kPressed;
  setStateBit(kPressed, false);
  if (wasPressed)
    emit clicked(false);
}

void CGroupPushButton::focusInEvent(QFocusEvent*) {
  setActived(true);
  setActivedByGroupID(group_id_, true);
}

void CGroupPushButton::focusOutEvent(QFocusEvent*) {
  setActived(false);
  setActivedByGroupID(group_id_, false);
}

void CGroupPushButton::enterEvent(QEvent* event) {
  setStateBit(kHover, true);
  setHoverdByGroupID(group_id_, true);
  event->accept();
}

void CGroupPushButton::leaveEvent(QEvent* event) {
  setStateBit(kHover, false);
  setHoverdByGroupID(group_id_, false);
  event->accept();
}

QList<QString> CGroupPushButton::candidateImages() const {
  QList<QString> paths;
  if (state_ & kPressed)
    paths << pushed_img_;
  if ((state_ & kHover) || group_hovered_)
    paths << hover_img_;
  if (!active_)
    paths << inactive_img_;
  paths << normal_img_;
  return paths;
}

void CGroupPushButton::paintEvent(QPaintEvent* event) {
  QPixmap picture;
  for (const QString& path : candidateImages()) {
    if (!path.isEmpty() && picture.load(path))
      break;
  }
  if (picture.isNull()) {
    event->accept();
    return;
  }
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), picture);
  event->ignore();
}
