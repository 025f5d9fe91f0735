#ifndef PLATFORM_WEBHOST_HOST_SETTINGS_H_
#define PLATFORM_WEBHOST_HOST_SETTINGS_H_

#include <string>

namespace webhost {

// Where the browser host finds its parts and keeps its data. The defaults
// follow the install layout from the running executable (Contents/MacOS);
// tests point them elsewhere before anything else runs, or shorten the load
// answer time through QUORVAT_LOAD_ANSWER_MS.
struct HostSettings {
  // The application's Resources folder: config.json and the start page.
  std::string resources_dir;
  // The folder of the web process's helper module.
  std::string helper_dir;
  // The user's data home; the browser's data folder lies below it.
  std::string data_home;
  // CA bundle for the host's own transfers; empty: the system's store.
  std::string ca_file;
  // A main-frame load that gets no answer within this time ends as failed.
  int load_answer_ms = 30000;
};

HostSettings DefaultHostSettings();

// Thread-safe: set once at start-up, read from any thread.
HostSettings CurrentHostSettings();
void SetHostSettings(const HostSettings& settings);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_HOST_SETTINGS_H_
