#ifndef CLIENT_GROUP_PUSH_BUTTON_H_
#define CLIENT_GROUP_PUSH_BUTTON_H_

#include <QList>
#include <QPushButton>
#include <QString>

// A push button drawn from four pictures. Buttons registered under one group
// id share their hover and active look: hovering one shows every button of
// the group hovered (the caption buttons light up together).
class CGroupPushButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CGroupPushButton(QWidget* parent);
  ~CGroupPushButton() override;

  // Nothing when unchanged; otherwise moves the button to the new group. An
  // empty id takes it out of every group.
  void SetGroupID(const QString& id);
  const QString& groupID() const { return group_id_; }

  // Picture paths (resource paths as getQrcResFullPath gives them).
  void setNormalImg(const QString& path);
  void setHoverdImg(const QString& path);
  void setPushedImg(const QString& path);
  void setNoActivedImg(const QString& path);

  void setActived(bool active);
  // The group's hover; clearing it also clears this button's own hover.
  void setHoverd(bool hovered);
  static void setActivedByGroupID(const QString& id, bool active);
  static void setHoverdByGroupID(const QString& id, bool hovered);

  // Drops the hover look first, so a button shown again does not come back lit.
  virtual void setHidden(bool hidden);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  enum StateBit : unsigned { kHover = 1, kPressed = 2 };

  void setStateBit(unsigned bit, bool on);
  // Paths to try, best first, for the current state.
  QList<QString> candidateImages() const;

  QString group_id_;
  bool active_ = false;
  bool group_hovered_ = false;
  unsigned state_ = 0;
  QString normal_img_;
  QString hover_img_;
  QString pushed_img_;
  QString inactive_img_;
};

// The process-wide group registry (GUI thread only). A (group id, button)
// pair is stored at most once; an empty id is never stored.
void addToMapGroupButtons(CGroupPushButton* button);
void removeFromMapGroupButtons(CGroupPushButton* button);
// Every button of the group, the most recently added first.
QList<CGroupPushButton*> SearchFromMapGroupButtons(const QString& id);

#endif  // CLIENT_GROUP_PUSH_BUTTON_H_
