#ifndef CLIENT_WINDOW_MIN_SIZE_H_
#define CLIENT_WINDOW_MIN_SIZE_H_

#include <QRect>
#include <QSize>

class QWidget;

// The main and pop-up windows' size rules. Screens smaller than 800 x 600
// shrink the minimum size to what they can show.
QSize WindowMinSizeFor(const QSize& available);
bool IsSmallScreen(const QSize& available);

// Sets the minimum size from the available area of the widget's screen (the
// primary screen while it has none); true on a small screen.
bool ApplyWindowMinSize(QWidget* widget);

// Where a pop-up window goes in the available area: all of it on a small
// screen, else 40 pixels in from its top-left corner and 40 smaller.
QRect PopupGeometryFor(const QRect& available);

#endif  // CLIENT_WINDOW_MIN_SIZE_H_
