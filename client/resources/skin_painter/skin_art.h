#ifndef CLIENT_RESOURCES_SKIN_PAINTER_SKIN_ART_H_
#define CLIENT_RESOURCES_SKIN_PAINTER_SKIN_ART_H_

#include <QPainter>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

// One picture of the skin: drawn in logical pixels of `size`; the painter
// arrives already scaled for the set (1x or 2x).
struct SkinImage {
  QString name;
  QSize size;
  std::function<void(QPainter&, const QSizeF&)> draw;
};

QVector<SkinImage> SkinImages();

// The application mark, also the window icon.
void DrawAppMark(QPainter& p, const QSizeF& size);

// Frames of the loading spinner, all in `LoadingInk()` at varying opacity.
QVector<QImage> LoadingFrames(int side);
QColor LoadingInk();

#endif  // CLIENT_RESOURCES_SKIN_PAINTER_SKIN_ART_H_
