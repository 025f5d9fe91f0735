/*
 * Small helpers for testing, measuring and creating paths and for naming cache and temporary
 * files.
 */
#include "client/util/util_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <ctime>
#include <string>

#include "client/log_config/local_log.h"
#include "client/log_config/public_config.h"
#include "platform/os/os.h"

bool Util_IsFileExist(const QString& path) {
  // Follows links, and is false for a folder even though the path exists.
  return QFileInfo(path).isFile();
}

qint64 Util_GetFileSize(const QString& path) {
  // A missing file gives 0, just as an empty one does.
  return QFile(path).size();
}

bool Util_CreateMutilDir(const QString& path) {
  if (QDir(path).exists(path))
    return true;
  QString normalised = path;
  // Backslashes count as separators too: "a\b" splits into the parent "a" and the name "b".
  normalised.replace('\\', '/');
  const int slash = normalised.lastIndexOf('/');
  if (slash < 0) {
    QDir().mkpath(normalised);
    return true;
  }
  const QString parent = normalised.left(slash);
  const QString name = normalised.mid(slash + 1);
  if (!parent.isEmpty())
    Util_CreateMutilDir(parent);
  if (!name.isEmpty())
    QDir(parent).mkpath(name);
  return true;
}

QString Util_GetCacheDir(const QString& appSupport) {
  return appSupport + "/" + CPublicConfig::getInstance()->getUA() + "/Partitions/quorva/Cache";
}

QString Util_GetTemporaryFileName(const QString& suffix, QString prefix) {
  if (prefix.isEmpty())
    prefix = "quorvat_";
  QRandomGenerator generator(static_cast<quint32>(std::time(nullptr)));
  // Joins prefix, local time down to milliseconds, a number from 0 to 99 and the suffix, which
  // must bring its own dot.
  return QString("%1%2_%3%4")
      .arg(prefix)
      .arg(QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss_zzz"))
      .arg(generator.bounded(100))
      .arg(suffix);
}

QString Util_GetTemporaryDir() {
  std::string error;
  const std::string folder = os::PrivateTempDir(&error);
  // The reason goes to the log only; the caller gets an empty string and must test it, since
  // appending "/name" to that would point at the root folder.
  if (folder.empty())
    CLocalLog::ShareInstance()->log("no private temporary folder: %s", error.c_str());
  return QString::fromStdString(folder);
}
