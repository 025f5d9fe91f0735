#ifndef CLIENT_UTIL_SCREEN_H_
#define CLIENT_UTIL_SCREEN_H_

#include <QSize>

class QWidget;
class QWindow;

// |a - b| < 0.000001.
bool Util_IsEqual(double a, double b);

// `size` scaled into `bound` keeping its aspect ratio, filling the bound when
// `expanding`; 0 x 0 when a side of either is 0 or negative.
QSize Util_ProportionalScaleSize(const QSize& size, const QSize& bound, bool expanding);

// Device pixel ratio of the window's screen; without a window or screen, of
// the primary screen; without a primary screen, 1.0. The flag is unused.
double getScreenDevicePixelRatioDPI(QWindow* window, bool unused = false);
// That ratio is above 1.0 by at least 0.000001.
bool Util_IsScreenHighDPI(QWindow* window);
// The ratio of the screen of the widget's top-level window, else as above.
double Util_getWidgetScreenDevicePixelRatioDPI(QWidget* widget);
double Util_getWidgetScreenDevicePixelRatioDPI_Special(QWidget* widget);

// The widget's own window handle, else its native parent's; may be null.
QWindow* Util_GetWindowFromWidget(const QWidget* widget);

#endif  // CLIENT_UTIL_SCREEN_H_
