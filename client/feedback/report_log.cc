#include "client/feedback/report_log.h"

#include <QFile>

#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

#include "client/util/app_flags.h"
#include "client/feedback/feedback_services.h"
#include "client/log_config/local_log.h"
#include "client/util/util_files.h"
#include "client/util/util_identity.h"
#include "platform/sensors/sensors_analytics.h"

namespace {

namespace sa = sensors_analytics;

// Every SDK call is bounded well below this, so only a worker stuck outside
// the SDK outlasts it.
constexpr unsigned long kQuitWaitMs = 3500;
constexpr std::chrono::milliseconds kAnswerGrace{300};

CReportLog* g_reportLog = nullptr;

QString StagingPath() {
  const QString temporary = Util_GetTemporaryDir();
  if (temporary.isEmpty())
    return QString();
  const QString folder = temporary + "/QUORVATEACHER";
  Util_CreateMutilDir(folder);
  return folder + "/Report.dat";
}

}  // namespace

CReportLog* CReportLog::ShareInstance() {
  if (g_reportLog)
    return g_reportLog;
  g_reportLog = new CReportLog;
  if (Util_IsAppWillBeForceTerminated()) {
    CLocalLog::ShareInstance()->log("can't new report instance!");
  } else {
    g_reportLog->has_worker_ = true;
    g_reportLog->writer_.start(g_reportLog, &CReportLog::onThreadReport);
  }
  SetQualityEventSink(g_reportLog);
  return g_reportLog;
}

void CReportLog::PureInstance() {
  CReportLog* report = g_reportLog;
  if (!report)
    return;
  SetQualityEventSink(nullptr);
  g_reportLog = nullptr;
  if (report->has_worker_) {
    // A delivery under way gets a moment for its answer, so that what the
    // collector took is not sent again by the next start; then it is ended,
    // so the worker is not held on the network.
    const auto grace = std::chrono::steady_clock::now() + kAnswerGrace;
    while (report->delivering_ && std::chrono::steady_clock::now() < grace)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sa::ClearQueue();
    if (!report->writer_.stop(kQuitWaitMs)) {
      CLocalLog::ShareInstance()->log("log thread is not quited");
      return;
    }
  }
  delete report;
}

CReportLog::CReportLog() {
  const QByteArray staging = QFile::encodeName(StagingPath());
  if (!sa::Init(staging.constData(), Feedback_CollectorUrl().toUtf8().constData(),
                Util_GetMachineID().toUtf8().constData(), false, 100))
    CLocalLog::ShareInstance()->log("analytics cannot stage events at \"%s\"", staging.constData());
}

CReportLog::~CReportLog() {
  std::vector<ReportEvent> left;
  size_t count;
  {
    std::lock_guard<std::mutex> hold(lock_);
    left.swap(queue_);
    count = std::exchange(queued_, 0);
  }
  // Staged, not sent: the next start delivers them.
  if (!Util_IsAppWillBeForceTerminated()) {
    for (size_t i = 0; i < count; ++i)
      stage(left[i]);
  }
  g_pulishFileds.reset();
  sa::ClearQueue();
  sa::Shutdown();
}

void CReportLog::qos(const char* event, const char* msg) {
  event = event ? event : "";
  msg = msg ? msg : "";
  CLocalLog::ShareInstance()->log("qos event=%s, msg=%s", event, msg);
  enqueue(ReportEvent::Kind::Qos, event, msg);
}

void CReportLog::advice(ReportEventType type) {
  if (type < ReportEventType::TakeScreenshot || type > ReportEventType::ClickSaveAndReport)
    return;
  enqueue(ReportEvent::Kind::Advice, "", "", type);
}

void CReportLog::adviceImageBtnClicked(bool add) {
  enqueue(ReportEvent::Kind::ImageButton, "", "", ReportEventType::TakeScreenshot, add);
}

void CReportLog::feedbackStep(FeedbackStep step) {
  switch (step) {
    case FeedbackStep::TipsScreenshot:
      return advice(ReportEventType::TipsScreenshot);
    case FeedbackStep::ClickSave:
      return advice(ReportEventType::ClickSave);
    case FeedbackStep::ClickSaveAndReport:
      return advice(ReportEventType::ClickSaveAndReport);
    case FeedbackStep::ImageAdd:
      return adviceImageBtnClicked(true);
    case FeedbackStep::ImageDelete:
      return adviceImageBtnClicked(false);
  }
}

void CReportLog::enqueue(ReportEvent::Kind kind,
                         const char* event,
                         const char* sender,
                         ReportEventType type,
                         bool add) {
  bool was_empty;
  {
    std::lock_guard<std::mutex> hold(lock_);
    was_empty = queued_ == 0;
    if (queued_ == queue_.size())
      queue_.emplace_back();
    ReportEvent& slot = queue_[queued_++];
    slot.kind = kind;
    slot.event.assign(event);
    slot.sender.assign(sender);
    slot.type = type;
    slot.add = add;
  }
  // The worker only waits after it found the queue empty, so only the event
  // that ends that needs to wake it.
  if (was_empty && has_worker_)
    writer_.wake();
}

void CReportLog::onThreadReport() {
  // Taken a burst at a time, so that callers seldom meet the worker on the
  // lock; still handed over one per pass.
  std::vector<ReportEvent> taken;
  size_t count = 0;
  size_t next = 0;
  while (!writer_.quitting()) {
    if (next == count) {
      std::lock_guard<std::mutex> hold(lock_);
      taken.swap(queue_);
      count = std::exchange(queued_, 0);
      next = 0;
    }
    // Checked after the take: an event queued after the flag was set is
    // then sure to see it.
    if (Util_IsAppWillBeForceTerminated())
      break;
    if (next == count) {
      writer_.waitForWork();
      continue;
    }
    stage(taken[next++]);
    if (!Util_IsAppWillBeForceTerminated()) {
      delivering_ = true;
      sa::FlushPart(1, true);
      delivering_ = false;
    }
  }
  // What was taken and not handed over goes back in front of what came since.
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<ReportEvent> left(std::make_move_iterator(taken.begin() + next),
                                std::make_move_iterator(taken.begin() + count));
  left.insert(left.end(), std::make_move_iterator(queue_.begin()),
              std::make_move_iterator(queue_.begin() + queued_));
  queue_.swap(left);
  queued_ = queue_.size();
}

void CReportLog::stage(const ReportEvent& event) {
  AppendBaseInfos();
  ReportRecord record = recordOf(event);
  sa::Track(record.eventName().constData(), record.info(), g_pulishFileds->info());
}

void CReportLog::AppendBaseInfos() {
  if (!g_pulishFileds)
    g_pulishFileds = std::make_unique<ReportRecord>(commonRecord());
}
