#include "client/util/util_skin.h"

#include <QPainter>
#include <QRegExp>
#include <QWidget>

#include "client/util/util_screen.h"

namespace {

// The five states in the order their rules are written.
struct StateRule {
  const char* emptyBlock;
  const char* rule;
};
constexpr StateRule kStateRules[] = {
    {" *%1 *\\{ *\\} *;*", "%1{border-image: url(%2);} "},
    {" *%1:hover *\\{ *\\} *;*", "%1:hover{border-image: url(%2);} "},
    {" *%1:pressed *\\{ *\\} *;*", "%1:pressed{border-image: url(%2);} "},
    {" *%1:focus *\\{ *\\} *;*", "%1:focus{border-image: url(%2);} "},
    {" *%1:!enabled *\\{ *\\} *;*", "%1:!enabled{border-image: url(%2);} "},
};

QString WithoutBorderImages(QString sheet) {
  const QString key = "border-image";
  int at = 0;
  while ((at = sheet.indexOf(key, at)) >= 0) {
    const int end = sheet.indexOf(';', at + key.size());
    if (end < 0) {
      sheet.truncate(at);
      break;
    }
    sheet.remove(at, end - at + 1);
  }
  return sheet;
}

}  // namespace

QString getQrcResFullPath(const QString& name) {
  return QString(":/%1/%2").arg(Util_IsScreenHighDPI(nullptr) ? "imgs-2" : "imgs", name);
}

void setWidgetBackgroundImage(QWidget* widget,
                              const QString& normal,
                              const QString& hover,
                              const QString& pressed,
                              const QString& focus,
                              const QString& disabled) {
  if (!widget)
    return;
  const QString names[] = {normal, hover, pressed, focus, disabled};
  const QString className = widget->metaObject()->className();
  QString sheet = WithoutBorderImages(widget->styleSheet());
  QString rules;
  for (size_t i = 0; i < std::size(names); ++i) {
    if (names[i].isEmpty())
      continue;
    sheet.remove(QRegExp(QString(kStateRules[i].emptyBlock).arg(className)));
    rules += QString(kStateRules[i].rule).arg(className, getQrcResFullPath(names[i]));
  }
  if (rules.isEmpty())
    return;
  sheet.remove('\n');
  if (!sheet.isEmpty() && !sheet.endsWith(';'))
    sheet += ';';
  widget->setStyleSheet(sheet + rules);
}

bool Util_NinePatch(const QPixmap& source,
                    const QPoint& topLeft,
                    const QPoint& bottomRight,
                    QPixmap& target) {
  const int w = source.width(), h = source.height();
  const int dw = target.width(), dh = target.height();
  if (w == 0 || h == 0 || dw == 0 || dh == 0)
    return false;
  const int l = topLeft.x(), t = topLeft.y(), r = bottomRight.x(), b = bottomRight.y();
  target.fill(Qt::transparent);
  QPainter painter(&target);
  // A piece without area is left out: copying an empty rectangle would give
  // the whole source.
  const auto draw = [&](int at_x, int at_y, const QRect& from, const QSize& to) {
    if (from.isEmpty() || to.isEmpty())
      return;
    painter.drawPixmap(at_x, at_y,
                       source.copy(from).scaled(to, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  };
  draw(0, 0, QRect(0, 0, l, t), QSize(l, t));
  draw(l, 0, QRect(l, 0, w - l - r, t), QSize(dw - l - r, t));
  draw(dw - r, 0, QRect(w - r, 0, r, t), QSize(r, t));
  draw(0, t, QRect(0, t, l, h - t - b), QSize(l, dh - t - b));
  draw(l, t, QRect(l, t, w - l - r, h - t - b), QSize(dw - l - r, dh - t - b));
  draw(dw - r, t, QRect(w - r, t, r, h - t - b), QSize(r, dh - t - b));
  draw(0, dh - b, QRect(0, h - b, l, b), QSize(l, b));
  draw(l, dh - b, QRect(l, h - b, w - l - r, b), QSize(dw - l - r, b));
  draw(dw - r, dh - b, QRect(w - r, h - b, r, b), QSize(r, b));
  return true;
}
