/*
 * Links the feedback dialogs to the analytics log: once installed, the sink turns each step into a
 * call on the log, which queues an event.
 */
#include "client/feedback/feedback_analytics.h"

#include "client/feedback/feedback_steps.h"
#include "client/feedback/report_log.h"

namespace {

void RecordStep(FeedbackStep step) {
  // Looked up at each step instead of being kept, because PureInstance ends the instance and would
  // leave a stored pointer dangling.
  CReportLog* report = CReportLog::ShareInstance();
  switch (step) {
    case FeedbackStep::TipsScreenshot:
      return report->advice(ReportEventType::TipsScreenshot);
    case FeedbackStep::ClickSave:
      return report->advice(ReportEventType::ClickSave);
    case FeedbackStep::ClickSaveAndReport:
      return report->advice(ReportEventType::ClickSaveAndReport);
    case FeedbackStep::ImageAdd:
      return report->adviceImageBtnClicked(true);
    case FeedbackStep::ImageDelete:
      return report->adviceImageBtnClicked(false);
  }
}

}  // namespace

void InstallFeedbackAnalytics() {
  SetFeedbackStepSink(RecordStep);
}
