#include "platform/webhost/cef_manager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <gtk/gtk.h>

#include <utility>

#include "platform/webhost/browser_context.h"
#include "platform/webhost/browser_host.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/simple_handler.h"

CCefManager* CCefManager::getInstance() {
  static CCefManager manager;
  return &manager;
}

void CCefManager::setSettings(const webhost::HostSettings& settings) {
  webhost::SetHostSettings(settings);
}

webhost::HostSettings CCefManager::settings() const {
  return webhost::CurrentHostSettings();
}

bool CCefManager::initializeCef(int argc, char** argv) {
  if (isInitialized())
    return true;
  // The embedding is X11 window reparenting, so GTK must not pick Wayland.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    webhost::WriteLog("webhost: no X display for the browser");
    return false;
  }
  // GTK and WebKit are served only through Qt's GLib event dispatcher.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher && !dispatcher->inherits("QEventDispatcherGlib"))
    webhost::WriteLog("webhost: Qt does not run on the GLib event loop; pages will not update");
  return webhost::BrowserContext::Get()->Start();
}

bool CCefManager::isInitialized() const {
  return webhost::BrowserContext::Get()->started();
}

void CCefManager::runMessageLoop() {
  if (running_)
    return;
  running_ = true;
  quit_requested_ = false;
  if (QCoreApplication::instance()) {
    // A plain quit ends exec() and leaves Qt refusing new event loops (modal
    // dialogs) until exec() runs again, which clears that state; so exec()
    // is simply entered again. Each plain quit emits aboutToQuit once.
    while (!quit_requested_)
      QCoreApplication::exec();
  } else {
    while (!quit_requested_)
      g_main_context_iteration(nullptr, TRUE);
  }
  running_ = false;
}

void CCefManager::quitMessageLoop() {
  quit_requested_ = true;
  if (QCoreApplication::instance())
    QCoreApplication::exit(0);
  else
    g_main_context_wakeup(nullptr);
}

void CCefManager::setCloseRule(std::function<void()> rule) {
  close_rule_ = std::move(rule);
}

void CCefManager::closeClient() {
  if (close_rule_)
    close_rule_();
  else
    quitMessageLoop();
}

void CCefManager::uninitializeCef() {
  webhost::BrowserContext* context = webhost::BrowserContext::Get();
  for (CefSimplehandler* handler : context->handlers())
    handler->host()->Shutdown();
  context->Stop();
}

void CCefManager::setFaceVendor(const std::string& vendor) {
  webhost::BrowserContext* context = webhost::BrowserContext::Get();
  context->SetFaceVendor(vendor);
  for (CefSimplehandler* handler : context->handlers())
    handler->SendFaceVendor(vendor.c_str());
}
