#ifndef CLIENT_RESOURCES_SKIN_PAINTER_GIF_WRITER_H_
#define CLIENT_RESOURCES_SKIN_PAINTER_GIF_WRITER_H_

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QVector>

// Qt reads GIF but cannot write it, so the loading animation is encoded here.
// Every frame is drawn in one colour at varying opacity over white; palette
// entry 0 is transparent and entries 1..255 are that colour's opacity steps.
QByteArray EncodeGifAnimation(const QVector<QImage>& frames, QColor ink, int delayMs);

#endif  // CLIENT_RESOURCES_SKIN_PAINTER_GIF_WRITER_H_
