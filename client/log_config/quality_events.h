#ifndef CLIENT_LOG_CONFIG_QUALITY_EVENTS_H_
#define CLIENT_LOG_CONFIG_QUALITY_EVENTS_H_

// Where the code below the analytics log records what analytics counts: the
// start-up cache clean-up, the update windows and the feedback dialogs. The
// analytics log installs itself as the sink while it exists. Any thread may
// record, and may install or remove the sink: removing it returns only once
// no call still runs in the old one.

// The steps of the feedback dialogs.
enum class FeedbackStep {
  TipsScreenshot,      // the capture dialog opened
  ClickSave,           // its Save button
  ClickSaveAndReport,  // its Save and Report button
  ImageAdd,            // a report tile's picture area
  ImageDelete,         // a report tile's delete button
};

// A sink never records through this seam itself.
class QualityEventSink {
 public:
  // Both texts UTF-8 and never null.
  virtual void qos(const char* event, const char* message) = 0;
  virtual void feedbackStep(FeedbackStep step) = 0;

 protected:
  ~QualityEventSink() = default;
};

// Null removes the sink.
void SetQualityEventSink(QualityEventSink* sink);

// Without a sink the event is written to the local log as
// "qos event=<event>, msg=<message>", the line the analytics log writes for
// it too. Null texts count as empty.
void RecordQualityEvent(const char* event, const char* message);
// Without a sink the step goes nowhere.
void RecordFeedbackStep(FeedbackStep step);

#endif  // CLIENT_LOG_CONFIG_QUALITY_EVENTS_H_
