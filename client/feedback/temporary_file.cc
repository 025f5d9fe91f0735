/*
 * Draws names until one is free; the file itself is not created here, so that is left to the
 * caller.
 */
#include "client/feedback/temporary_file.h"

#include <QFileInfo>
#include <QThread>

#include "client/util/util_files.h"

QString UnusedFileName(const QString& folder, const QString& suffix) {
  if (folder.isEmpty())
    return QString();
  for (;;) {
    const QString path = folder + "/" + Util_GetTemporaryFileName(suffix);
    if (!QFileInfo::exists(path))
      return path;
    QThread::msleep(1);
  }
}

QString NewTemporaryFile(const QString& suffix) {
  return UnusedFileName(Util_GetTemporaryDir(), suffix);
}
