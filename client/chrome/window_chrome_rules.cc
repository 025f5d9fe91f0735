#include "client/chrome/window_chrome_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct EdgeCursor {
  int area;
  Qt::CursorShape cursor;
};

const EdgeCursor kEdgeCursors[] = {
    {kHitTopLeft, Qt::SizeFDiagCursor},     {kHitTopRight, Qt::SizeBDiagCursor},
    {kHitTop, Qt::SizeVerCursor},           {kHitBottomLeft, Qt::SizeBDiagCursor},
    {kHitBottomRight, Qt::SizeFDiagCursor}, {kHitBottom, Qt::SizeVerCursor},
    {kHitLeft, Qt::SizeHorCursor},          {kHitRight, Qt::SizeHorCursor},
};

int EdgeArea(const QRect& frame, const QPoint& p) {
  bool left = std::abs(p.x() - frame.left()) <= kEdgeBand;
  bool right = std::abs(p.x() - frame.right()) <= kEdgeBand;
  bool top = std::abs(p.y() - frame.top()) <= kEdgeBand;
  bool bottom = std::abs(p.y() - frame.bottom()) <= kEdgeBand;
  int side = left ? kHitLeft : right ? kHitRight : 0;
  if (top)
    return kHitTop | side;
  if (bottom)
    return kHitBottom | side;
  return side;
}

}  // namespace

HitResult HitTestWindow(const QRect& frame,
                        const QPoint& pointer,
                        bool resizable,
                        int pointerYInWidget,
                        int captionBottom) {
  if (resizable) {
    int area = EdgeArea(frame, pointer);
    for (const EdgeCursor& edge : kEdgeCursors) {
      if (edge.area == area)
        return {area, edge.cursor};
    }
  }
  int area = pointerYInWidget < std::max(captionBottom, 0) ? kHitCaption : kHitClient;
  return {area, Qt::ArrowCursor};
}

QRect ResizedFrame(const QRect& frame,
                   int area,
                   const QPoint& pointer,
                   const QSize& minimum,
                   const QSize& maximum) {
  QRect r = frame;
  if (area & kHitLeft)
    r.setLeft(std::clamp(pointer.x(), frame.right() - maximum.width() + 1,
                         frame.right() - minimum.width() + 1));
  if (area & kHitRight)
    r.setRight(std::clamp(pointer.x(), frame.left() + minimum.width() - 1,
                          frame.left() + maximum.width() - 1));
  if (area & kHitTop)
    r.setTop(std::clamp(pointer.y(), frame.bottom() - maximum.height() + 1,
                        frame.bottom() - minimum.height() + 1));
  if (area & kHitBottom)
    r.setBottom(std::clamp(pointer.y(), frame.top() + minimum.height() - 1,
                           frame.top() + maximum.height() - 1));
  return r;
}
