#ifndef CLIENT_LOG_STAMP_H_
#define CLIENT_LOG_STAMP_H_

#include <QString>

// The local time now as "MM/dd hh:mm:ss_zzz " (with the blank). Cheap: the
// calendar part is worked out once a second per thread.
QString localLogStamp();

#endif  // CLIENT_LOG_STAMP_H_
