#ifndef CLIENT_FEEDBACK_TEMPORARY_FILE_H_
#define CLIENT_FEEDBACK_TEMPORARY_FILE_H_

#include <QString>

// folder + "/" + a Util_GetTemporaryFileName name for `suffix` that names no
// existing file yet (names repeat within a millisecond, so a taken one is
// drawn again). "" when `folder` is empty.
QString UnusedFileName(const QString& folder, const QString& suffix);

// The same in the user's private temporary folder.
QString NewTemporaryFile(const QString& suffix);

#endif  // CLIENT_FEEDBACK_TEMPORARY_FILE_H_
