/*
 * Fits the minimum window size and a pop-up's rectangle to the available screen area.
 */
#include "client/window_min_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kMinWidth = 800;
constexpr int kMinHeight = 600;
constexpr int kPopupInset = 40;

// windowHandle() is null until the widget has a native window; the primary screen stands in until
// then.
QScreen* ScreenOf(QWidget* widget) {
  QWindow* window = widget->windowHandle();
  if (window && window->screen())
    return window->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

QSize WindowMinSizeFor(const QSize& available) {
  // Each side is capped separately: 1024 x 560 gives 800 x 560.
  return QSize(std::min(kMinWidth, available.width()), std::min(kMinHeight, available.height()));
}

bool IsSmallScreen(const QSize& available) {
  return available.width() < kMinWidth || available.height() < kMinHeight;
}

bool ApplyWindowMinSize(QWidget* widget) {
  QScreen* screen = ScreenOf(widget);
  if (!screen)
    return false;
  const QSize available = screen->availableGeometry().size();
  widget->setMinimumSize(WindowMinSizeFor(available));
  return IsSmallScreen(available);
}

QRect PopupGeometryFor(const QRect& available) {
  if (IsSmallScreen(available.size()))
    return available;
  // An area of 1920 x 1040 at (0, 0) gives 1880 x 1000 at (40, 40), flush with its right and
  // bottom edges.
  return QRect(available.topLeft() + QPoint(kPopupInset, kPopupInset),
               available.size() - QSize(kPopupInset, kPopupInset));
}
