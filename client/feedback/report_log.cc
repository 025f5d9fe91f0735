#include "client/feedback/report_log.h"

#include <QFile>

#include <chrono>
#include <iterator>
#include <thread>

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
  std::deque<ReportEvent> left;
  {
    std::lock_guard<std::mutex> hold(lock_);
    left.swap(queue_);
  }
  // Staged, not sent: the next start delivers them.
  if (!Util_IsAppWillBeForceTerminated()) {
    for (const ReportEvent& event : left)
      stage(event);
  }
  g_pulishFileds.reset();
  sa::ClearQueue();
  sa::Shutdown();
}

void CReportLog::qos(const char* event, const char* msg) {
  ReportEvent queued{ReportEvent::Kind::Qos, event ? event : "", msg ? msg : ""};
  CLocalLog::ShareInstance()->log("qos event=%s, msg=%s", queued.event.c_str(),
                                  queued.sender.c_str());
  enqueue(std::move(queued));
}

void CReportLog::advice(ReportEventType type) {
  if (type < ReportEventType::TakeScreenshot || type > ReportEventType::ClickSaveAndReport)
    return;
  ReportEvent queued{ReportEvent::Kind::Advice};
  queued.type = type;
  enqueue(std::move(queued));
}

void CReportLog::adviceImageBtnClicked(bool add) {
  ReportEvent queued{ReportEvent::Kind::ImageButton};
  queued.add = add;
  enqueue(std::move(queued));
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

void CReportLog::enqueue(ReportEvent event) {
  bool was_empty;
  {
    std::lock_guard<std::mutex> hold(lock_);
    was_empty = queue_.empty();
    queue_.push_back(std::move(event));
  }
  // The worker only waits after it found the queue empty, so only the event
  // that ends that needs to wake it.
  if (was_empty && has_worker_)
    writer_.wake();
}

void CReportLog::onThreadReport() {
  // Taken a burst at a time, so that callers seldom meet the worker on the
  // lock; still handed over one per pass.
  std::deque<ReportEvent> taken;
  while (!writer_.quitting()) {
    if (taken.empty()) {
      std::lock_guard<std::mutex> hold(lock_);
      taken.swap(queue_);
    }
    // Checked after the take: an event queued after the flag was set is
    // then sure to see it.
    if (Util_IsAppWillBeForceTerminated())
      break;
    if (taken.empty()) {
      writer_.waitForWork();
      continue;
    }
    stage(taken.front());
    taken.pop_front();
    if (!Util_IsAppWillBeForceTerminated()) {
      delivering_ = true;
      sa::FlushPart(1, true);
      delivering_ = false;
    }
  }
  std::lock_guard<std::mutex> hold(lock_);
  queue_.insert(queue_.begin(), std::make_move_iterator(taken.begin()),
                std::make_move_iterator(taken.end()));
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
