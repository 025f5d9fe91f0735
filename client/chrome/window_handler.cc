#include "client/chrome/window_handler.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "client/chrome/group_push_button.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_chrome_rules.h"

namespace {

// Thickness of the native bands that take the pointer over an embedded page.
constexpr int kResizeBand = 4;
// How often the pointer is looked at in full screen, where the page holds it.
constexpr int kTopEdgeWatchMs = 100;

struct CaptionButtonKind {
  Qt::WindowFlags hints;
  const char* image;  // "<image>_n", "_h", "_s"; "mac_disa" when inactive
};

const CaptionButtonKind kClose = {Qt::WindowCloseButtonHint, "mac_close"};
const CaptionButtonKind kMinimise = {Qt::WindowMinimizeButtonHint, "mac_min"};
const CaptionButtonKind kFullScreen = {
    Qt::WindowFullscreenButtonHint | Qt::WindowMaximizeButtonHint, "mac_fullscreen"};

QPoint RoundedGlobalPos(const QMouseEvent* event) {
  return event->screenPos().toPoint();
}

}  // namespace

// Its address names the group of the handler's buttons.
struct WindowHandler::CaptionButtons {
  CGroupPushButton* fullscreen = nullptr;
  CGroupPushButton* min = nullptr;
  CGroupPushButton* close = nullptr;
};

void HideTitleBarUsingOC(QWidget* widget, unsigned, bool) {
  if (!widget || widget->isVisible())
    return;
  Qt::WindowFlags flags = widget->windowFlags() | Qt::FramelessWindowHint;
  if (flags != widget->windowFlags())
    widget->setWindowFlags(flags);
}

WindowHandler::WindowHandler(QWidget* widget,
                             QBoxLayout* rootLayout,
                             QBoxLayout* captionLayout,
                             QBoxLayout* macButtonsLayout,
                             QBoxLayout* winButtonsLayout,
                             bool)
    : QObject(widget),
      buttons_(new CaptionButtons),
      widget_(widget),
      root_layout_(rootLayout),
      caption_layout_(captionLayout),
      mac_buttons_layout_(macButtonsLayout),
      win_buttons_layout_(winButtonsLayout) {
  widget_->setWindowIcon(QIcon(":/icon/quorva"));
}

WindowHandler::~WindowHandler() = default;

QString WindowHandler::groupId() const {
  return QString::number(reinterpret_cast<quintptr>(buttons_.get()));
}

QWidget* WindowHandler::captionWidget() const {
  return caption_layout_ ? caption_layout_->parentWidget() : nullptr;
}

CGroupPushButton* WindowHandler::closeBtn() const {
  return buttons_->close;
}

void WindowHandler::setWindowFramelessFlags(unsigned flags, bool) {
  flags_ = flags;
  // Stripped and made frameless in one call: flags left without any hint in
  // between would get Qt's default hints, a close button among them, back.
  // Both kinds of window are frameless here: there is no native title bar to
  // hide while the window stays decorated.
  const Qt::WindowFlags stripped =
      widget_->windowFlags() &
      ~(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint);
  widget_->setWindowFlags(stripped | Qt::FramelessWindowHint);

  widget_->installEventFilter(this);
  widget_->setMouseTracking(true);
  if (auto* mainWindow = qobject_cast<QMainWindow*>(widget_);
      mainWindow && mainWindow->centralWidget())
    mainWindow->centralWidget()->setMouseTracking(true);
  if (QWidget* caption = captionWidget())
    caption->setMouseTracking(true);
  widget_->setAttribute(Qt::WA_TranslucentBackground);

  createCaptionButtons();
  if ((flags & kBalanceCaption) && win_buttons_layout_)
    win_buttons_layout_->addSpacing(mac_buttons_layout_ ? mac_buttons_layout_->sizeHint().width()
                                                        : 0);
  for (CGroupPushButton* button : {buttons_->close, buttons_->min, buttons_->fullscreen}) {
    if (button)
      button->setCursor(Qt::ArrowCursor);
  }
  CGroupPushButton::setActivedByGroupID(groupId(), widget_->isActiveWindow());
  if (flags & kResizable)
    ensureResizeBands();
}

CGroupPushButton* WindowHandler::makeCaptionButton(const char* image) {
  auto* button = new CGroupPushButton(widget_);
  button->SetGroupID(groupId());
  button->setFixedSize(12, 12);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  button->setNormalImg(getQrcResFullPath(QString(image) + "_n"));
  button->setHoverdImg(getQrcResFullPath(QString(image) + "_h"));
  button->setPushedImg(getQrcResFullPath(QString(image) + "_s"));
  button->setNoActivedImg(getQrcResFullPath("mac_disa"));
  if (mac_buttons_layout_)
    mac_buttons_layout_->addWidget(button);
  return button;
}

void WindowHandler::createCaptionButtons() {
  const Qt::WindowFlags hints = widget_->windowFlags();
  auto build = [&](CGroupPushButton*& slot, const CaptionButtonKind& kind, auto signal) {
    if (!(hints & kind.hints)) {
      if (slot)
        slot->deleteLater();
      slot = nullptr;
      return;
    }
    if (slot)
      return;
    slot = makeCaptionButton(kind.image);
    connect(slot, &QPushButton::clicked, this, signal);
  };
  build(buttons_->close, kClose, [this] { emit closeClicked(); });
  build(buttons_->min, kMinimise, [this] { emit minClicked(); });
  build(buttons_->fullscreen, kFullScreen, [this] {
    if (widget_->isFullScreen())
      emit restoreClicked();
    else
      emit fullSrceenClicked();
  });
}

void WindowHandler::ensureResizeBands() {
  if (!resize_bands_.isEmpty())
    return;
  for (int i = 0; i < 3; ++i) {
    auto* band = new QWidget(widget_);
    band->setObjectName("resizeBand");
    // Native, so that it lies above the page's X window and gets the pointer.
    band->setAttribute(Qt::WA_NativeWindow);
    band->setMouseTracking(true);
    resize_bands_.append(band);
  }
  placeResizeBands();
  raiseAbovePage();
}

void WindowHandler::placeResizeBands() {
  if (resize_bands_.isEmpty())
    return;
  const QRect r = widget_->rect();
  const QRect places[] = {
      {0, 0, kResizeBand, r.height()},
      {r.width() - kResizeBand, 0, kResizeBand, r.height()},
      {0, r.height() - kResizeBand, r.width(), kResizeBand},
  };
  const bool shown = !widget_->isFullScreen();
  for (int i = 0; i < resize_bands_.size(); ++i) {
    resize_bands_[i]->setGeometry(places[i]);
    resize_bands_[i]->setVisible(shown);
  }
}

// QWidget::raise skips the native restack when the widget already is its
// parent's last child, and the page's X window is no Qt widget at all: the
// restack goes to the X windows themselves.
void WindowHandler::raiseAbovePage() {
  QVector<QWidget*> above = resize_bands_;
  QWidget* caption = captionWidget();
  if (caption && caption->parentWidget() == widget_ && widget_->isFullScreen() &&
      caption->isVisible())
    above.append(caption);
  for (QWidget* widget : above) {
    widget->raise();
    if (QWindow* window = widget->windowHandle())
      window->raise();
  }
}

// The page's X window arrives inside the window's own X window when the
// browser's container window is created or re-parented, and then lies above
// everything there.
void WindowHandler::watchNativeChildren() {
  QWindow* window = widget_->windowHandle();
  if (!window || window == watched_window_)
    return;
  if (watched_window_)
    watched_window_->removeEventFilter(this);
  watched_window_ = window;
  window->installEventFilter(this);
}

int WindowHandler::hitTest(const QPoint& global, bool record, bool applyCursor) {
  if (widget_->isFullScreen())
    return hit_area_;
  const int captionBottom = caption_layout_ ? caption_layout_->geometry().bottom() : 0;
  const HitResult hit = HitTestWindow(widget_->frameGeometry(), global, flags_ & kResizable,
                                      widget_->mapFromGlobal(global).y(), captionBottom);
  if (record)
    hit_area_ = hit.area;
  if (applyCursor)
    widget_->setCursor(hit.cursor);
  return hit.area;
}

bool WindowHandler::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_window_ && watched_window_ && event->type() == QEvent::ChildAdded) {
    // Queued: the X re-parent follows the Qt one.
    QTimer::singleShot(0, this, &WindowHandler::raiseAbovePage);
    return false;
  }
  if (watched != widget_)
    return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton)
        break;
      hitTest(RoundedGlobalPos(mouse), true, true);
      if (hit_area_ != kHitNone)
        drag_offset_ = RoundedGlobalPos(mouse) - widget_->frameGeometry().topLeft();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (hit_area_ != kHitNone)
        hitTest(RoundedGlobalPos(static_cast<QMouseEvent*>(event)), false, true);
      hit_area_ = kHitNone;
      break;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint global = RoundedGlobalPos(mouse);
      if (!(mouse->buttons() & Qt::LeftButton)) {
        hitTest(global, false, true);
      } else if (hit_area_ == kHitCaption) {
        widget_->move(global - drag_offset_);
      } else if (hit_area_ & (kHitLeft | kHitRight | kHitTop | kHitBottom)) {
        widget_->setGeometry(ResizedFrame(widget_->frameGeometry(), hit_area_, global,
                                          widget_->minimumSize(), widget_->maximumSize()));
      }
      break;
    }
    case QEvent::Show:
      widget_->setAttribute(Qt::WA_Mapped);
      if (!resize_bands_.isEmpty())
        watchNativeChildren();
      placeResizeBands();
      raiseAbovePage();
      break;
    case QEvent::Resize:
      placeResizeBands();
      break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      CGroupPushButton::setActivedByGroupID(groupId(), event->type() == QEvent::WindowActivate);
      break;
    case QEvent::WindowStateChange:
      if (!caption_layout_)
        break;
      onWindowStateChange();
      return !widget_->isFullScreen();
    default:
      break;
  }
  return false;
}

void WindowHandler::onWindowStateChange() {
  CGroupPushButton::setHoverdByGroupID(groupId(), false);
  const bool fullScreen = widget_->isFullScreen();
  HideTitleBarUsingOC(widget_, flags_, !fullScreen);
  placeResizeBands();
  raiseAbovePage();
  QWidget* caption = captionWidget();
  if (!caption || !root_layout_)
    return;
  const bool isFirst = root_layout_->count() > 0 && root_layout_->itemAt(0)->widget() == caption;
  if (fullScreen) {
    if (isFirst)
      root_layout_->removeWidget(caption);
    caption->hide();
    // The overlay must be a sibling of the page's X window to come above it.
    if (caption->parentWidget() != widget_)
      caption->setParent(widget_);
    caption->setAttribute(Qt::WA_NativeWindow);
    if (!top_edge_watch_) {
      top_edge_watch_ = new QTimer(this);
      connect(top_edge_watch_, &QTimer::timeout, this, &WindowHandler::watchTopEdge);
    }
    top_edge_watch_->start(kTopEdgeWatchMs);
    return;
  }
  if (top_edge_watch_)
    top_edge_watch_->stop();
  if (!isFirst)
    root_layout_->insertWidget(0, caption);
  caption->show();
}

void WindowHandler::watchTopEdge() {
  QWidget* caption = captionWidget();
  if (!caption || !widget_->isFullScreen())
    return;
  const QRect frame = widget_->frameGeometry();
  const QPoint pointer = QCursor::pos();
  const bool inside = pointer.x() >= frame.left() && pointer.x() <= frame.right();
  const int height =
      caption->minimumHeight() > 0 ? caption->minimumHeight() : caption->sizeHint().height();
  if (caption->isHidden()) {
    if (!inside || pointer.y() > frame.top() + 1)
      return;
    caption->setGeometry(0, 0, widget_->width(), height);
    caption->show();
    raiseAbovePage();
  } else if (!inside || pointer.y() > frame.top() + height) {
    caption->hide();
  }
}

bool WindowHandler::nativeEvent(const QByteArray&, void*, long*) {
  return false;
}

void WindowHandler::paintBackgroudStyleAsNormal(QPaintEvent*) {
  paintRoundedBackground(Qt::white, true);
}

void WindowHandler::paintBackgroudStyleAsMainWindow(QPaintEvent*) {
  paintRoundedBackground(QColor(230, 234, 237), false);
}

void WindowHandler::paintRoundedBackground(const QColor& colour, bool clearFirst) {
  if (widget_->isMinimized())
    return;
  QPainter painter(widget_);
  painter.setRenderHint(QPainter::Antialiasing);
  if (clearFirst) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(widget_->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRect(0, 0, widget_->width() - 1, widget_->height() - 1), 4, 4);
}
