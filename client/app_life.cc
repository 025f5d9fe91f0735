#include "client/app_life.h"

#include <QFont>
#include <QFontDatabase>
#include <QThread>

#include <cstdlib>

#include "client/util/app_flags.h"
#include "client/client_application.h"
#include "client/feedback/report_log.h"
#include "client/interface_callback_impl.h"
#include "client/log_config/local_config.h"
#include "client/log_config/local_log.h"
#include "client/main_window.h"
#include "client/resources/client_resources.h"
#include "client/util/util_files.h"
#include "platform/os/os.h"
#include "platform/webhost/app_update/app_update.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/webhost_functions.h"

std::unique_ptr<CInterfaceCallbackImpl> g_cefInterfaceCallbackImpl;

namespace {

// What appUnInit and the forced exit share, after the log has been flushed.
void releaseServices() {
  CAppUpdate::PureInstance();
  CCefManager::getInstance()->uninitializeCef();
  webhost::SetCallback(nullptr);
  g_cefInterfaceCallbackImpl.reset();
  CReportLog::PureInstance();
  CLocalConfig::PureInstance();
  CLocalLog::PureInstance();
}

}  // namespace

std::string GetAppdataPath() {
  return os::DataHome();
}

int runApp(int argc, char** argv, QString appSupportPath) {
  CLocalLog::ShareInstance();
  CLocalConfig::ShareInstance();
  CReportLog::ShareInstance();

  ClientApplication app(argc, argv, ForceExitProcessBySelf);
  InitClientResources();
  Util_DelDir(Util_GetCacheDir(appSupportPath));
  QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont), nullptr);
  g_mainThreadId = QThread::currentThreadId();

  g_cefInterfaceCallbackImpl = std::make_unique<CInterfaceCallbackImpl>();
  webhost::SetCallback(g_cefInterfaceCallbackImpl.get());
  CCefManager::getInstance()->setCloseRule(ClientCloseAllWindows);
  CCefManager::getInstance()->initializeCef(argc, argv);
  CAppUpdate::ShareInstance();

  MainWindow window;
  window.show();
  app.setMainWindow(&window);
  QObject::connect(&app, SIGNAL(lastWindowClosed()), &app, SLOT(quit()));

  CCefManager::getInstance()->runMessageLoop();
  appUnInit();
  return 0;
}

void appUnInit() {
  CLocalLog::ShareInstance()->flush();
  releaseServices();
}

void ForceExitProcessBySelf() {
  // Set before anything is torn down, so code that runs during the tear-down can already see it.
  g_IsAppWillBeForceTerminated = true;
  CLocalLog::ShareInstance()->log("UninstallCatch when Quit!");
  CLocalLog::ShareInstance()->flush();
  WebHost_UnInstallCrashPad();
  releaseServices();
  // exit() does not unwind the stack, so the window and application objects in runApp are not
  // destroyed.
  exit(0);
}
