#ifndef CLIENT_WINDOW_CHROME_RULES_H_
#define CLIENT_WINDOW_CHROME_RULES_H_

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// The geometry rules of the window chrome, free of any widget.

// Hit areas: bit flags, corners combine an edge pair.
enum HitArea : int {
  kHitNone = 0,
  kHitClient = 1,
  kHitCaption = 2,
  kHitLeft = 16,
  kHitRight = 32,
  kHitTop = 64,
  kHitBottom = 128,
  kHitTopLeft = kHitTop | kHitLeft,
  kHitTopRight = kHitTop | kHitRight,
  kHitBottomLeft = kHitBottom | kHitLeft,
  kHitBottomRight = kHitBottom | kHitRight,
};

// A pointer this many pixels from a side, or nearer, is on that edge.
constexpr int kEdgeBand = 7;

struct HitResult {
  int area;
  Qt::CursorShape cursor;
};

// `frame` and `pointer` in global coordinates; `pointerYInWidget` against
// `captionBottom` (the caption layout's geometry bottom, 0 without one)
// tells caption from client area. Only a resizable window has edges; the
// top and bottom bands win over the sides near a corner.
HitResult HitTestWindow(const QRect& frame,
                        const QPoint& pointer,
                        bool resizable,
                        int pointerYInWidget,
                        int captionBottom);

// The frame after dragging the edges named by `area` to `pointer`. Each
// moved side stops where the size would leave [minimum, maximum], so the
// opposite side never moves, however far one move goes.
QRect ResizedFrame(const QRect& frame,
                   int area,
                   const QPoint& pointer,
                   const QSize& minimum,
                   const QSize& maximum);

#endif  // CLIENT_WINDOW_CHROME_RULES_H_
