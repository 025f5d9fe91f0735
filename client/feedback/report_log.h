#ifndef CLIENT_FEEDBACK_REPORT_LOG_H_
#define CLIENT_FEEDBACK_REPORT_LOG_H_

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "client/log_config/background_writer.h"
#include "client/feedback/report_record.h"
#include "client/log_config/quality_events.h"

// The client's analytics log. Any thread queues an event with one call; the
// singleton's worker hands them one at a time to the analytics SDK, which
// stages each in "QUORVATEACHER/Report.dat" of the private temporary folder
// and delivers it to the collector. Every event is named
// page_trigger_ziduruduzarudod and carries the six common properties read at
// the first send.
//
// Once the client quits without asking (Util_IsAppWillBeForceTerminated)
// nothing more is handed to the SDK: what is still queued is dropped at the
// end. At any other end what is still queued is staged, so the next start
// delivers it.
//
// While it exists it is the sink of the quality events of the code below it.
class CReportLog : public QObject, public QualityEventSink {
  Q_OBJECT

 public:
  // The first call initialises the SDK and, unless the client is already
  // quitting without asking, starts the worker. GUI thread only, like
  // PureInstance.
  static CReportLog* ShareInstance();
  // Stops the worker (a delivery under way has 300 ms for its answer before
  // it is ended) and ends the SDK. A worker that does not stop within
  // 3500 ms (held inside the SDK) is logged and its instance left alive, so
  // it never runs on freed memory; the pointer is null afterwards either way.
  static void PureInstance();

  // Null texts count as empty; both are UTF-8. Also written to the local log.
  void qos(const char* event, const char* msg) override;
  // Values outside ReportEventType queue nothing.
  void advice(ReportEventType type);
  void adviceImageBtnClicked(bool add);
  void feedbackStep(FeedbackStep step) override;

 public slots:
  void onThreadReport();

 private:
  CReportLog();
  ~CReportLog() override;

  void enqueue(ReportEvent::Kind kind,
               const char* event = "",
               const char* sender = "",
               ReportEventType type = ReportEventType::TakeScreenshot,
               bool add = false);
  void AppendBaseInfos();
  // Hands the event to the SDK's staging file.
  void stage(const ReportEvent& event);

  std::mutex lock_;
  // The events waiting, oldest first, are the first queued_ entries; those
  // past them are kept, and the worker's batch is swapped with them, so
  // that queueing an event reuses their memory instead of allocating.
  std::vector<ReportEvent> queue_;
  size_t queued_ = 0;
  // The common properties; worker thread only while it runs.
  std::unique_ptr<ReportRecord> g_pulishFileds;
  bool has_worker_ = false;
  BackgroundWriter writer_{std::chrono::milliseconds::zero()};
  // The worker is inside a delivery. Set twice per event, so it has a cache
  // line of its own: callers queueing events would otherwise wait for it.
  alignas(64) std::atomic<bool> delivering_{false};
};

#endif  // CLIENT_FEEDBACK_REPORT_LOG_H_
