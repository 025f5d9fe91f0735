#ifndef CLIENT_LOG_STAMP_H_
#define CLIENT_LOG_STAMP_H_

constexpr int kLogStampLength = 19;

// Writes the local time now as "MM/dd hh:mm:ss_zzz " (kLogStampLength
// characters, the blank included) to `out`. Cheap, since every log call
// stamps: the calendar part is worked out once a second per thread.
void writeLogStamp(char* out);

#endif  // CLIENT_LOG_STAMP_H_
