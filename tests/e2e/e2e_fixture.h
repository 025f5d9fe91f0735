/*
 * Gives browser tests a shared start and end. SetUp installs the real helper before it starts the
 * browser host, then registers the callback. The environment's configuration is built from
 * kVersion and kUa, so tests can compare a page's answers and data paths with the same constants.
 */
#ifndef TESTS_E2E_E2E_FIXTURE_H_
#define TESTS_E2E_E2E_FIXTURE_H_

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "platform/webhost/callback.h"
#include "platform/webhost/cef_manager.h"
#include "tests/e2e/e2e_browser.h"
#include "tests/support/test_server.h"

namespace e2e {

constexpr char kVersion[] = "4.5.6-e2e";
constexpr char kUa[] = "E2E";

inline std::string Page(const std::string& body) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body +
         "</body></html>";
}

// A private install layout with the real helper, a started browser host and
// a local server.
class E2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to these arguments, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "e2e_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
      new QApplication(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(UseRealHelper(env_));
    ASSERT_TRUE(CCefManager::getInstance()->initializeCef(0, nullptr));
    webhost::SetCallback(&callback_);
  }
  // The callback stays registered while the host shuts down, and is cleared before callback_ is
  // destroyed with the fixture.
  void TearDown() override {
    CCefManager::getInstance()->uninitializeCef();
    webhost::SetCallback(nullptr);
  }

  webhost_test::HostEnvironment env_{std::string("{\"version\":\"") + kVersion + "\",\"ua\":\"" +
                                     kUa + "\"}"};
  webhost_test::RecordingCallback callback_;
  test_support::TestServer server_;
};

}  // namespace e2e

#endif  // TESTS_E2E_E2E_FIXTURE_H_
