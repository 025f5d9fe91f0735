#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "client/cache_events.h"
#include "client/util_files.h"

bool Util_DelDir(const QString& path) {
  if (path.isEmpty())
    return false;
  const QFileInfo top(path);
  if (top.isSymLink())
    return QFile::remove(path);
  QDir dir(path);
  if (!dir.exists()) {
    Util_RecordCacheEvent("cache_file_path_wrong", dir.dirName());
    return true;
  }
  // System brings in dangling links, which would otherwise keep the folder.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Dirs | QDir::Files | QDir::Drives | QDir::System | QDir::NoDotAndDotDot,
      QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() && !entry.isSymLink()) {
      Util_DelDir(entry.absoluteFilePath());
    } else if (!entry.dir().remove(entry.fileName())) {
      Util_RecordCacheEvent("del_cache_file_fail", entry.fileName());
    }
  }
  return dir.rmpath(dir.absolutePath());
}
