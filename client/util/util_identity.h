#ifndef CLIENT_UTIL_IDENTITY_H_
#define CLIENT_UTIL_IDENTITY_H_

#include <QString>

// Product and machine texts as the browser host gives them; asked afresh on
// every call.
QString Util_GetAppVersion();
QString Util_GetAppNameID();
QString Util_GetMachineID();
QString Util_GetOSVersion();
// The application version for an empty path; "" for any other path.
QString Util_GetFileVersion(const QString& path);

#endif  // CLIENT_UTIL_IDENTITY_H_
