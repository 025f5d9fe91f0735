#include "client/util/util_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

double RatioOf(QScreen* screen) {
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

bool Util_IsEqual(double a, double b) {
  return std::fabs(a - b) < 0.000001;
}

QSize Util_ProportionalScaleSize(const QSize& size, const QSize& bound, bool expanding) {
  if (size.width() <= 0 || size.height() <= 0 || bound.width() <= 0 || bound.height() <= 0)
    return QSize(0, 0);
  return size.scaled(bound, expanding ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
}

double getScreenDevicePixelRatioDPI(QWindow* window, bool) {
  return RatioOf(window ? window->screen() : nullptr);
}

bool Util_IsScreenHighDPI(QWindow* window) {
  const double ratio = getScreenDevicePixelRatioDPI(window, false);
  return ratio > 1.0 && !Util_IsEqual(ratio, 1.0);
}

double Util_getWidgetScreenDevicePixelRatioDPI(QWidget* widget) {
  QWidget* top = widget ? widget->window() : nullptr;
  QWindow* handle = top ? top->windowHandle() : nullptr;
  return RatioOf(handle ? handle->screen() : nullptr);
}

double Util_getWidgetScreenDevicePixelRatioDPI_Special(QWidget* widget) {
  return Util_getWidgetScreenDevicePixelRatioDPI(widget);
}

QWindow* Util_GetWindowFromWidget(const QWidget* widget) {
  if (!widget)
    return nullptr;
  if (QWindow* own = widget->windowHandle())
    return own;
  const QWidget* native = widget->nativeParentWidget();
  return native ? native->windowHandle() : nullptr;
}
