/*
 * Passes each event to the installed sink, or to the local log as a "qos" line while none is set.
 */
#include "client/log_config/cache_events.h"

#include <atomic>

#include "client/log_config/local_log.h"

namespace {

std::atomic<CacheEventSink> g_cacheEventSink{nullptr};

}  // namespace

void Util_SetCacheEventSink(CacheEventSink sink) {
  g_cacheEventSink = sink;
}

void Util_RecordCacheEvent(const char* event, const QString& value) {
  // Loaded once, so the pointer tested is the one called.
  if (const CacheEventSink sink = g_cacheEventSink.load())
    sink(event, value);
  else
    CLocalLog::ShareInstance()->log(QString("qos %1: %2").arg(event, value));
}
