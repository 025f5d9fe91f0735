#include "client/client_application.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include "client/util/app_flags.h"
#include "client/single_instance.h"
#include "client/terminate_signals.h"

namespace {

SingleInstance* Instance() {
  static std::unique_ptr<SingleInstance> instance =
      std::make_unique<SingleInstance>(SingleInstance::DefaultFolder());
  return instance.get();
}

}  // namespace

bool ClientApplication::claimProcess() {
  TerminateSignals::Install();
  if (Instance()->Acquire())
    return true;
  Instance()->AskRunningToRaise();
  return false;
}

ClientApplication::ClientApplication(int& argc, char** argv, void (*forcedExit)())
    : QApplication(argc, argv), forced_exit_(forcedExit) {
  auto* quit_signals = new TerminateSignals(this);
  connect(quit_signals, &TerminateSignals::terminateRequested, this, &ClientApplication::terminate);
}

ClientApplication::~ClientApplication() = default;

void ClientApplication::setMainWindow(QWidget* mainWindow) {
  QPointer<QWidget> window = mainWindow;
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
  QApplication::closeAllWindows();
}
