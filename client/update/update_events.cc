/*
 * Hands each event to the installed sink or, while that is empty, writes it to the local log.
 */
#include "client/update/update_events.h"

#include <QString>

#include <utility>

#include "client/log_config/local_log.h"

namespace {

UpdateEventSink& Sink() {
  // Built on first use, so a call from another global's initialisation still finds a valid, empty
  // sink.
  static UpdateEventSink sink;
  return sink;
}

}  // namespace

void SetUpdateEventSink(UpdateEventSink sink) {
  Sink() = std::move(sink);
}

void RecordUpdateEvent(const char* event, const char* message) {
  if (Sink()) {
    Sink()(event, message);
    return;
  }
  CLocalLog::ShareInstance()->log(
      QString("qos event=%1, msg=%2").arg(QString::fromUtf8(event), QString::fromUtf8(message)));
}
