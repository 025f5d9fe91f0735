#ifndef CLIENT_OLD_LOG_FILES_H_
#define CLIENT_OLD_LOG_FILES_H_

#include <QDateTime>
#include <QString>

// Deletes the readable "*.txt" files of `folder` made or last changed more
// than seven days before `now`, counted in midnights. The birth time counts
// where the file system keeps one. Failures are ignored.
void autoDeleteOldLocalFiles(const QString& folder, const QDateTime& now);

#endif  // CLIENT_OLD_LOG_FILES_H_
