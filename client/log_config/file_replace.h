#ifndef CLIENT_FILE_REPLACE_H_
#define CLIENT_FILE_REPLACE_H_

#include <QByteArray>
#include <QString>

// Both write a new file beside `target` and rename it over the target only
// once every byte is written and flushed, so the target is either the old
// file or the complete new one. A target that existed keeps its mode bits.
// False (the target untouched, nothing left beside it) on any failure.
bool Util_WriteFileReplacing(const QString& target, const QByteArray& bytes);
bool Util_CopyFileReplacing(const QString& source, const QString& target);

#endif  // CLIENT_FILE_REPLACE_H_
