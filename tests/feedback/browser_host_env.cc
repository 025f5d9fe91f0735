/*
 * Runs the browser host inside a test environment of its own and offers a blocking way to store a
 * cookie. The environment is created before the host starts and, being a member, outlives the
 * shutdown in the destructor's body.
 */
#include "tests/feedback/browser_host_env.h"

#include <memory>

#include "platform/webhost/browser_context.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/cookie_store.h"
#include "tests/webhost/webhost_test_env.h"

namespace feedback_test {

BrowserHost::BrowserHost(const std::string& config_json)
    : environment_(std::make_unique<webhost_test::HostEnvironment>(config_json)) {
  initialised_ = CCefManager::getInstance()->initializeCef(0, nullptr);
}

BrowserHost::~BrowserHost() {
  if (initialised_)
    CCefManager::getInstance()->uninitializeCef();
}

bool BrowserHost::SetCookie(const std::string& site,
                            const std::string& name,
                            const std::string& value) {
  // -1 means no answer yet, so a time-out counts as not kept. The completion shares ownership and
  // can still write after this function has returned.
  auto answer = std::make_shared<int>(-1);
  webhost::SetCookie(webhost::BrowserContext::Get()->cookie_manager(), site, name, value, 3600,
                     [answer](bool kept) { *answer = kept ? 1 : 0; });
  webhost_test::PumpUntil([answer] { return *answer >= 0; });
  return *answer == 1;
}

}  // namespace feedback_test
