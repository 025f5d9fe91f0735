#ifndef CLIENT_UTIL_SKIN_H_
#define CLIENT_UTIL_SKIN_H_

#include <QPixmap>
#include <QPoint>
#include <QString>

class QWidget;

// ":/imgs-2/<name>" when the primary screen is high-DPI, else ":/imgs/<name>";
// chosen afresh on every call.
QString getQrcResFullPath(const QString& name);

// Replaces the widget's border images with one skin image per state (names
// for getQrcResFullPath; an empty name gives that state no rule). Other
// declarations of its style sheet stay. All names empty: the sheet is left
// as it was. A null widget does nothing.
void setWidgetBackgroundImage(QWidget* widget,
                              const QString& normal,
                              const QString& hover,
                              const QString& pressed,
                              const QString& focus,
                              const QString& disabled);

// Paints `target` (whose size the caller has set) with `source` cut into
// nine by the margins topLeft (left, top) and bottomRight (right, bottom):
// corners unscaled, edges and centre stretched; a piece that a zero margin
// leaves without area is not drawn. False, the target untouched, when either
// is empty.
bool Util_NinePatch(const QPixmap& source,
                    const QPoint& topLeft,
                    const QPoint& bottomRight,
                    QPixmap& target);

#endif  // CLIENT_UTIL_SKIN_H_
