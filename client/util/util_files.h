#ifndef CLIENT_UTIL_FILES_H_
#define CLIENT_UTIL_FILES_H_

#include <QString>
#include <QtGlobal>

class QWidget;

// True only for an existing regular file (a folder gives false).
bool Util_IsFileExist(const QString& path);
// The file's size; 0 for a missing file.
qint64 Util_GetFileSize(const QString& path);

// Makes the folder and every missing ancestor ("\" counts as "/"). Always
// true: a failure shows when a file in the folder is opened.
bool Util_CreateMutilDir(const QString& path);

// Deletes the folder's tree, then the folder and each parent that it leaves
// empty. A symbolic link is removed itself, never followed. Empty path:
// false; missing folder: true. A file that cannot be removed is recorded and
// the walk goes on; hidden entries are not listed, so a folder holding them
// stays and the result is false.
bool Util_DelDir(const QString& path);

// The browser's cache folder below `appSupport`, named by the public
// configuration's ua.
QString Util_GetCacheDir(const QString& appSupport);

// "<prefix><yyyyMMdd_hhmmss_zzz>_<0..99><suffix>", a name without folder; an
// empty prefix is "quorvat_". The number is drawn from a generator seeded
// with the current second, so calls within one millisecond give one name.
QString Util_GetTemporaryFileName(const QString& suffix, QString prefix = QString());
// The user's private temporary folder, where such files go; "" when it
// cannot be had (the reason is logged).
QString Util_GetTemporaryDir();

// Asks where to save a copy of `source` and copies it there, replacing a
// file the user agreed to replace. True when there was nothing to do (no
// source, dialog cancelled) or the copy is in place; false when a copy was
// attempted and failed.
bool Util_SaveFileToPath(QWidget* parent,
                         const QString& source,
                         const QString& suggested,
                         const QString& filter);

#endif  // CLIENT_UTIL_FILES_H_
