#ifndef PLATFORM_WEBHOST_CEF_MANAGER_H_
#define PLATFORM_WEBHOST_CEF_MANAGER_H_

#include <functional>
#include <string>

#include "platform/webhost/host_settings.h"

// The browser engine's life and the one message loop that serves Qt, GTK and
// WebKit. GUI thread only.
class CCefManager {
 public:
  static CCefManager* getInstance();

  // Before initializeCef; the defaults follow the install layout.
  void setSettings(const webhost::HostSettings& settings);
  webhost::HostSettings settings() const;

  // Brings up GTK on the X display and the engine over the browser's data
  // folder. False when there is no display or the data folder cannot be made.
  bool initializeCef(int argc, char** argv);
  bool isInitialized() const;
  // Runs until quitMessageLoop; a plain QCoreApplication::quit does not end
  // it, so that the client's own loops (modal dialogs) stay in its hands.
  void runMessageLoop();
  void quitMessageLoop();
  // How the client ends itself when the framework decides that it ends (an
  // installed update, a refused forced update): the client's own closing,
  // so that its windows wind down their browsers first. Without a rule the
  // loop simply ends.
  void setCloseRule(std::function<void()> rule);
  void closeClient();
  // Releases what browsers are left (without notifications) and the engine.
  void uninitializeCef();

  // Tells every page and every renderer started later.
  void setFaceVendor(const std::string& vendor);

 private:
  CCefManager() = default;

  std::function<void()> close_rule_;
  bool quit_requested_ = false;
  bool running_ = false;
};

#endif  // PLATFORM_WEBHOST_CEF_MANAGER_H_
