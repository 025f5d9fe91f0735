#include "client/cache_events.h"

#include "client/local_log.h"

void Util_RecordCacheEvent(const char* event, const QString& value) {
  CLocalLog::ShareInstance()->log(QString("qos %1: %2").arg(event, value));
}
