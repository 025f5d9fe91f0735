#include "tests/client_update/update_ui.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

#include "client/util/app_flags.h"
#include "client/chrome/group_push_button.h"
#include "client/update/update_wnd_manager.h"
#include "platform/webhost/app_update/app_update.h"

namespace update_ui {

void Start() {
  ui_session::Start();
  g_mainThreadId = QThread::currentThreadId();
}

EventLog::EventLog() {
  SetQualityEventSink(this);
}

EventLog::~EventLog() {
  SetQualityEventSink(nullptr);
}

void EventLog::qos(const char* event, const char* message) {
  std::lock_guard<std::mutex> hold(lock_);
  events_.emplace_back(event, message);
}

std::vector<std::string> EventLog::events() const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> all;
  for (const auto& [event, message] : events_)
    all.push_back(event + ": " + message);
  return all;
}

std::vector<std::string> EventLog::messages(const std::string& event) const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> all;
  for (const auto& [name, message] : events_) {
    if (name == event)
      all.push_back(message);
  }
  return all;
}

QWidget* ModalOnScreen(const char* className) {
  QWidget* modal = QApplication::activeModalWidget();
  const bool onScreen = modal && modal->inherits(className) && modal->windowHandle() &&
                        modal->windowHandle()->isExposed();
  return onScreen ? modal : nullptr;
}

std::function<bool()> SettledModal(const char* className) {
  // Shared, because copies of the returned function must go on with one clock. The QPointer turns
  // null when its window is destroyed, so a new window at the same address starts the clock again.
  auto seen = std::make_shared<std::pair<QPointer<QWidget>, QElapsedTimer>>();
  return [className, seen] {
    QWidget* modal = ModalOnScreen(className);
    if (!modal) {
      seen->first = nullptr;
      return false;
    }
    if (seen->first != modal) {
      seen->first = modal;
      seen->second.start();
    }
    return seen->second.elapsed() >= 150;
  };
}

bool NoModal() {
  return QApplication::activeModalWidget() == nullptr;
}

Script& Script::then(std::function<bool()> ready, std::function<void()> act) {
  steps_.emplace_back(std::move(ready), std::move(act));
  return *this;
}

void Script::start() {
  // Nothing runs before the event loop does, so a caller can start the script and then enter a
  // blocking exec().
  QTimer::singleShot(0, [this] { poll(); });
}

void Script::poll() {
  if (done())
    return;
  // Armed before the step runs, since `act` may open a modal window and return only when that
  // closes. The polls inside it come from this timer.
  QTimer::singleShot(20, [this] { poll(); });
  auto& [ready, act] = steps_[next_];
  if (!ready())
    return;
  // Moved on before the call, or a poll nested in `act` would run the same step again.
  ++next_;
  act();
}

namespace {

void ClickMiddle(QWidget* widget) {
  // A child that was not found gives no click; the test then fails on what did not happen.
  if (widget)
    ui_session::Click(widget->mapToGlobal(widget->rect().center()));
}

}  // namespace

void ClickChild(QWidget& window, const char* name) {
  ClickMiddle(window.findChild<QWidget*>(name));
}

void ClickClose(QWidget& window) {
  ClickMiddle(window.findChild<CGroupPushButton*>());
}

void PressEscape(QWidget& window) {
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
}

double FilledShare(QProgressBar* bar) {
  const QRect area(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  const QImage row = ui_session::Grab(QRect(area.left(), area.center().y(), area.width(), 1));
  int filled = 0;
  for (int x = 0; x < row.width(); ++x) {
    const QColor c = row.pixelColor(x, 0);
    // The fill (245, 120, 69) passes all three limits. The grey track (237, 237, 237) is as red
    // but fails on green and blue.
    filled += c.red() > 200 && c.green() < 160 && c.blue() < 110;
  }
  return double(filled) / row.width();
}

void CountingMainWindow::closeEvent(QCloseEvent* event) {
  ++closes;
  QMainWindow::closeEvent(event);
}

void ManagerTest::SetUp() {
  Start();
  Renew();
}

void ManagerTest::TearDown() {
  CAppUpdate::PureInstance();
  main_.reset();
  // Destroying the windows must not bring the controller back.
  EXPECT_EQ(CAppUpdate::ExistingInstance(), nullptr);
}

void ManagerTest::Renew() {
  // The flag is global and would carry over from an earlier install.
  g_IsAppWillBeForceTerminated = false;
  main_ = std::make_unique<CountingMainWindow>();
  // Owned by the main window, so replacing `main_` also deletes the manager of the last round.
  manager_ = new CUpdateWndManager(main_.get());
  ASSERT_TRUE(ui_session::ShowAndWait(main_.get()));
}

bool ManagerTest::Run(Script& script, const std::function<bool()>& end) {
  script.start();
  return ui_session::WaitUntil([&] { return script.done() && end(); }, 30000);
}

}  // namespace update_ui
