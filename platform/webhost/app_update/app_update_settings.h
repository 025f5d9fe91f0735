#ifndef PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_SETTINGS_H_
#define PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_SETTINGS_H_

#include <functional>
#include <string>
#include <vector>

namespace webhost {

// What the update controller needs to run the updater. The defaults follow
// the install layout of the running executable and the bundle's config.json.
struct AppUpdateSettings {
  // The installed client's bundle: the updater's "path", and the updater's
  // program lies beside it.
  std::string app_bundle;
  // Empty: update_relay::UpdaterProgramBeside(app_bundle).
  std::string updater_program;
  std::string version;      // the updater's "version"
  std::string dump_server;  // the updater's "dumpserver"; empty: no crash reports
  // The update server's check URL; empty: checks report an error.
  std::string check_url;
  // The updater's CA bundle; empty: the system's store.
  std::string ca_file;
  // More "NAME=value" entries for the updater's environment.
  std::vector<std::string> updater_environment;
  // Started once this process has ended after a "restart"; empty: nothing.
  std::vector<std::string> restart_command;
  // Ends the client when no update window will (page and silent installs,
  // a refused forced update); by default CCefManager::closeClient.
  std::function<void()> quit_client;
};

AppUpdateSettings DefaultAppUpdateSettings();

// The check URL for config.json's "UpdateHost": an https URL is taken as
// it is, a bare host gets the default path; the client's version and channel
// are added as query parameters. Empty without a host.
std::string CheckUrlFor(const std::string& update_host,
                        const std::string& version,
                        const std::string& channel);

// The updater's work folder (with its flag file "is_downloading.o"): the
// folder that holds the program's bundle, ending in "/".
std::string UpdaterWorkFolder(const std::string& updater_program);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_SETTINGS_H_
