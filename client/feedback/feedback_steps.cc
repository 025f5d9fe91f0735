/*
 * Keeps one process-wide sink and calls it directly for each reported step, so a slow sink would
 * hold up the caller.
 */
#include "client/feedback/feedback_steps.h"

#include <utility>

namespace {

FeedbackStepSink& Sink() {
  static FeedbackStepSink sink;
  return sink;
}

}  // namespace

void SetFeedbackStepSink(FeedbackStepSink sink) {
  Sink() = std::move(sink);
}

void ReportFeedbackStep(FeedbackStep step) {
  if (Sink())
    Sink()(step);
}
