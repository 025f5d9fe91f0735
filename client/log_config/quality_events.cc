#include "client/log_config/quality_events.h"

#include <mutex>
#include <shared_mutex>

#include "client/log_config/local_log.h"

namespace {

// Held shared by every call into the sink, so that a sink being removed
// (and then destroyed) is never still running.
std::shared_mutex& SinkLock() {
  static std::shared_mutex lock;
  return lock;
}

QualityEventSink* g_sink = nullptr;

}  // namespace

void SetQualityEventSink(QualityEventSink* sink) {
  std::unique_lock<std::shared_mutex> hold(SinkLock());
  g_sink = sink;
}

void RecordQualityEvent(const char* event, const char* message) {
  event = event ? event : "";
  message = message ? message : "";
  {
    std::shared_lock<std::shared_mutex> hold(SinkLock());
    if (g_sink)
      return g_sink->qos(event, message);
  }
  CLocalLog::ShareInstance()->log("qos event=%s, msg=%s", event, message);
}

void RecordFeedbackStep(FeedbackStep step) {
  std::shared_lock<std::shared_mutex> hold(SinkLock());
  if (g_sink)
    g_sink->feedbackStep(step);
}
