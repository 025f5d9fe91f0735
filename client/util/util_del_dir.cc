#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "client/log_config/quality_events.h"
#include "client/util/util_files.h"

namespace {

// Empties `dir` and removes it. Only the outermost call walks up through the
// parents, so the result always tells whether the asked-for folder is gone.
void DeleteTree(const QDir& dir) {
  // System brings in dangling links, which would otherwise keep the folder.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Dirs | QDir::Files | QDir::Drives | QDir::System | QDir::NoDotAndDotDot,
      QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() && !entry.isSymLink()) {
      const QDir child(entry.absoluteFilePath());
      DeleteTree(child);
      child.rmdir(child.absolutePath());
    } else if (!entry.dir().remove(entry.fileName())) {
      RecordQualityEvent("del_cache_file_fail", entry.fileName().toUtf8().constData());
    }
  }
}

}  // namespace

bool Util_DelDir(const QString& path) {
  if (path.isEmpty())
    return false;
  if (QFileInfo(path).isSymLink())
    return QFile::remove(path);
  const QDir dir(path);
  if (!dir.exists()) {
    RecordQualityEvent("cache_file_path_wrong", dir.dirName().toUtf8().constData());
    return true;
  }
  DeleteTree(dir);
  return dir.rmpath(dir.absolutePath());
}
