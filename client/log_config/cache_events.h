#ifndef CLIENT_CACHE_EVENTS_H_
#define CLIENT_CACHE_EVENTS_H_

#include <QString>

// Where the quality events of the start-up cache clean-up go: the analytics
// log installs itself while it exists; without a sink they reach the local
// log only. Any thread.
using CacheEventSink = void (*)(const char* event, const QString& value);
void Util_SetCacheEventSink(CacheEventSink sink);

// One quality event of the start-up cache clean-up.
void Util_RecordCacheEvent(const char* event, const QString& value);

#endif  // CLIENT_CACHE_EVENTS_H_
