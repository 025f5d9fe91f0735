#include "client/log_config/old_log_files.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kKeepDays = 7;

bool IsOld(const QDateTime& when, const QDateTime& now) {
  return when.isValid() && when.daysTo(now) > kKeepDays;
}

}  // namespace

void autoDeleteOldLocalFiles(const QString& folder, const QDateTime& now) {
  if (folder.isEmpty())
    return;
  QDir dir(folder);
  const QFileInfoList files =
      dir.entryInfoList({"*.txt"}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& file : files) {
    if (IsOld(file.birthTime(), now) || IsOld(file.lastModified(), now))
      dir.remove(file.fileName());
  }
}
