#include "client/client_application.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "client/log_config/local_log.h"
#include "client/util/app_flags.h"
#include "client/util/close_every_window.h"
#include "client/single_instance.h"
#include "client/terminate_signals.h"

namespace {

// The lock this start holds, for the life of the process.
std::unique_ptr<SingleInstance> g_instance;
// Why the lock lies elsewhere than in its first folder; logged once the
// local log runs.
QString g_lockNotice;

SingleInstance* Instance() {
  return g_instance.get();
}

}  // namespace

bool ClientApplication::claimProcess() {
  TerminateSignals::Install();
  QStringList failures;
  for (const std::string& folder : SingleInstance::Folders()) {
    auto instance = std::make_unique<SingleInstance>(folder);
    switch (instance->Acquire()) {
      case SingleInstance::Lock::kOurs:
        if (!failures.isEmpty())
          g_lockNotice = QString("one-client lock in %1 (%2)")
                             .arg(QString::fromStdString(folder), failures.join("; "));
        g_instance = std::move(instance);
        return true;
      case SingleInstance::Lock::kHeldByAnother:
        instance->AskRunningToRaise();
        return false;
      case SingleInstance::Lock::kUnavailable:
        failures << QString::fromStdString(instance->failure());
        break;
    }
  }
  // Without a lock nothing keeps a second client off this profile's browser
  // data, so this start does not run.
  CLocalLog::ShareInstance()->log(
      QString("no one-client lock could be had (%1); the client does not start")
          .arg(failures.join("; ")));
  CLocalLog::ShareInstance()->flush();
  CLocalLog::PureInstance();
  return false;
}

ClientApplication::ClientApplication(int& argc, char** argv, void (*forcedExit)())
    : QApplication(argc, argv), forced_exit_(forcedExit) {
  if (!g_lockNotice.isEmpty())
    CLocalLog::ShareInstance()->log(g_lockNotice);
  auto* quit_signals = new TerminateSignals(this);
  connect(quit_signals, &TerminateSignals::terminateRequested, this, &ClientApplication::terminate);
}

ClientApplication::~ClientApplication() = default;

void ClientApplication::setMainWindow(QWidget* mainWindow) {
  QPointer<QWidget> window = mainWindow;
  if (!Instance())
    return;
  connect(Instance(), &SingleInstance::raiseRequested, this, [window] {
    if (!window || !window->isVisible())
      return;
    if (window->isMinimized())
      window->showNormal();
    window->raise();
    window->activateWindow();
  });
  Instance()->Listen();
}

void ClientApplication::terminate() {
  for (QWidget* widget : topLevelWidgets()) {
    if (widget->isWindow() && widget->windowModality() != Qt::NonModal &&
        widget->inherits("CDialogBase"))
      forced_exit_();
  }
  ClientCloseAllWindows();
}

void ClientCloseAllWindows() {
  g_IsAppWillBeForceTerminated = true;
  CloseEveryWindow();
}
