// A client that runs one automatic update check without update windows and
// ends when the controller ends it; a moment after its controller is gone
// it writes <markers>/quit, so that a restart can tell it came afterwards.
//   restart_client <bundle> <check url> <CA file> <collector url> <restart program> <markers>

#include <glib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/webhost/app_update/app_update.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: restart_client bundle check_url ca_file collector program markers\n");
    return 2;
  }
  const std::string markers = argv[6];
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  webhost::AppUpdateSettings settings;
  settings.app_bundle = argv[1];
  settings.version = "1.0.0";
  settings.check_url = argv[2];
  settings.ca_file = argv[3];
  settings.updater_environment = {std::string("QUORVAT_UPDATER_QOE_URL=") + argv[4]};
  settings.restart_command = {argv[5], markers};
  bool ended_by_update = false;
  settings.quit_client = [&] {
    ended_by_update = true;
    g_main_loop_quit(loop);
  };
  CAppUpdate::ShareInstance()->setSettings(settings);
  CAppUpdate::ShareInstance()->check_updates(nullptr, false);
  g_timeout_add_seconds(
      30,
      [](gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  CAppUpdate::PureInstance();
  g_main_loop_unref(loop);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  test_support::WriteFile(markers + "/quit", "");
  return ended_by_update ? 0 : 1;
}
