#include "tests/feedback/browser_host_env.h"

#include <glib.h>

#include <memory>

#include "platform/webhost/browser_context.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/cookie_store.h"
#include "platform/webhost/host_settings.h"
#include "tests/support/test_ca.h"

namespace feedback_test {

BrowserHost::BrowserHost(const std::string& config_json) {
  webhost::HostSettings settings;
  settings.resources_dir = dir_.Path("bundle/Contents/Resources");
  settings.helper_dir = dir_.Path("bundle/Contents/Frameworks/helper");
  settings.data_home = dir_.Path("data");
  settings.ca_file = test_support::TestCa::Get().ca_file;
  test_support::WriteFile(settings.resources_dir + "/config.json", config_json);
  g_mkdir_with_parents(settings.helper_dir.c_str(), 0700);
  webhost::SetHostSettings(settings);
  initialised_ = CCefManager::getInstance()->initializeCef(0, nullptr);
}

BrowserHost::~BrowserHost() {
  if (initialised_)
    CCefManager::getInstance()->uninitializeCef();
}

bool BrowserHost::SetCookie(const std::string& site,
                            const std::string& name,
                            const std::string& value) {
  auto answer = std::make_shared<int>(-1);
  webhost::SetCookie(webhost::BrowserContext::Get()->cookie_manager(), site, name, value, 3600,
                     [answer](bool kept) { *answer = kept ? 1 : 0; });
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (*answer < 0 && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  return *answer == 1;
}

}  // namespace feedback_test
