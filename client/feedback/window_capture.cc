/*
 * Grabs a window from its screen into a JPEG, giving up at the first step that fails. The name is
 * drawn first, then the picture is grabbed, and only a picture that exists is written out.
 */
#include "client/feedback/window_capture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "client/feedback/temporary_file.h"
#include "client/log_config/local_log.h"

namespace {

void LogFailure(const char* reason) {
  CLocalLog::ShareInstance()->log("capture window image failed! (%s)", reason);
}

}  // namespace

bool captureWindowAndSaveToFile(QWindow* window, QString& path) {
  if (!window) {
    LogFailure("Window id is null");
    return false;
  }
  path = NewTemporaryFile(".jpg");
  // A window without a screen falls back to the primary one; with neither, the null pixmap leads
  // to the failure below.
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // Window id 0 would be the whole screen.
  const WId id = window->winId();
  const QPixmap picture = (screen && id) ? screen->grabWindow(id) : QPixmap();
  if (picture.isNull()) {
    LogFailure("Can't capture window image");
    return false;
  }
  QImageWriter writer(path, "jpg");
  if (path.isEmpty() || !writer.canWrite()) {
    LogFailure("Failed to create CGImageDestination");
    return false;
  }
  if (!writer.write(picture.toImage())) {
    LogFailure("Failed to write image data");
    // Removes what a failed write may have left; `path` keeps the name.
    QFile::remove(path);
    return false;
  }
  return true;
}
