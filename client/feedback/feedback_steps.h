#ifndef CLIENT_FEEDBACK_FEEDBACK_STEPS_H_
#define CLIENT_FEEDBACK_FEEDBACK_STEPS_H_

#include <functional>

// The steps of the feedback dialogs that analytics counts. The dialogs report
// them here; the analytics log installs the sink that records them (without
// one they go nowhere).
enum class FeedbackStep {
  TipsScreenshot,      // the capture dialog opened
  ClickSave,           // its Save button
  ClickSaveAndReport,  // its Save and Report button
  ImageAdd,            // a report tile's picture area
  ImageDelete,         // a report tile's delete button
};

using FeedbackStepSink = std::function<void(FeedbackStep)>;

// GUI thread only.
void SetFeedbackStepSink(FeedbackStepSink sink);
void ReportFeedbackStep(FeedbackStep step);

#endif  // CLIENT_FEEDBACK_FEEDBACK_STEPS_H_
