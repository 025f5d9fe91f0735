// Draws the resource set "skin" into a folder: every picture at 1x in imgs/
// and 2x in imgs-2/ (names without extension), the window icon, and the
// skin.qrc that lists them.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "gif_writer.h"
#include "skin_art.h"

namespace {

// One output folder and the factor that enlarges both the image and the painter's scale.
struct Density {
  const char* folder;
  int ratio;
};
const Density kDensities[] = {{"imgs", 1}, {"imgs-2", 2}};

// Draw functions work in logical pixels: at ratio 2 a 12 x 12 picture fills 24 x 24 pixels, with
// its lines redrawn at that size and not stretched.
QImage Render(const std::function<void(QPainter&, const QSizeF&)>& draw, QSize size, int ratio) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  p.scale(ratio, ratio);
  draw(p, QSizeF(size));
  return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WritePng(const QString& path, const QImage& image) {
  // The format is named because the paths have no extension to derive it from.
  return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object, which picks its platform plugin when built; drawing
  // then needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin_painter OUTPUT_DIR\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  QStringList entries;
  bool ok = true;
  for (const Density& d : kDensities) {
    out.mkpath(d.folder);
    for (const SkinImage& image : SkinImages()) {
      QString file = QString("%1/%2").arg(d.folder, image.name);
      // A failed write clears the flag but the run goes on, and the exit code reports it at the
      // end.
      ok &= WritePng(out.filePath(file), Render(image.draw, image.size, d.ratio));
      entries << file;
    }
    QString gif = QString("%1/gif_loading").arg(d.folder);
    // The frames are made at the target size, 100 or 200 pixels a side, and so skip Render().
    ok &= WriteFile(out.filePath(gif),
                    EncodeGifAnimation(LoadingFrames(100 * d.ratio), LoadingInk(), 80));
    entries << gif;
  }
  out.mkpath("icon");
  ok &= WritePng(out.filePath("icon/quorva"), Render(DrawAppMark, QSize(256, 256), 1));

  // Paths are relative to the output folder and sit under "/", so "imgs/btn_save_n" is later read
  // as ":/imgs/btn_save_n".
  QByteArray qrc("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
  for (const QString& e : entries)
    qrc += "  <file>" + e.toUtf8() + "</file>\n";
  qrc += "  <file>icon/quorva</file>\n</qresource>\n</RCC>\n";
  ok &= WriteFile(out.filePath("skin.qrc"), qrc);
  if (!ok) {
    std::fprintf(stderr, "skin_painter: could not write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
