#ifndef CLIENT_CACHE_EVENTS_H_
#define CLIENT_CACHE_EVENTS_H_

#include <QString>

// One quality event of the start-up cache clean-up.
void Util_RecordCacheEvent(const char* event, const QString& value);

#endif  // CLIENT_CACHE_EVENTS_H_
