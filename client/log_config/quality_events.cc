#include "client/log_config/quality_events.h"

#include <pthread.h>

#include "client/log_config/local_log.h"

namespace {

// Held for reading by every call into the sink, so that a sink being
// removed (and then destroyed) is never still running. Writers go first:
// threads that keep recording never hold off the removal. No sink records
// through this seam itself, so a reader never takes it twice.
pthread_rwlock_t g_sinkLock = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;
QualityEventSink* g_sink = nullptr;

class SinkHold {
 public:
  explicit SinkHold(bool write) {
    if (write)
      pthread_rwlock_wrlock(&g_sinkLock);
    else
      pthread_rwlock_rdlock(&g_sinkLock);
  }
  ~SinkHold() { pthread_rwlock_unlock(&g_sinkLock); }
  SinkHold(const SinkHold&) = delete;
  SinkHold& operator=(const SinkHold&) = delete;
};

}  // namespace

void SetQualityEventSink(QualityEventSink* sink) {
  SinkHold hold(true);
  g_sink = sink;
}

void RecordQualityEvent(const char* event, const char* message) {
  event = event ? event : "";
  message = message ? message : "";
  {
    SinkHold hold(false);
    if (g_sink)
      return g_sink->qos(event, message);
  }
  CLocalLog::ShareInstance()->log("qos event=%s, msg=%s", event, message);
}

void RecordFeedbackStep(FeedbackStep step) {
  SinkHold hold(false);
  if (g_sink)
    g_sink->feedbackStep(step);
}
