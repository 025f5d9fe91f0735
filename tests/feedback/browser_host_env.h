#ifndef TESTS_FEEDBACK_BROWSER_HOST_ENV_H_
#define TESTS_FEEDBACK_BROWSER_HOST_ENV_H_

#include <memory>
#include <string>

namespace webhost_test {
class HostEnvironment;
}

namespace feedback_test {

// The real browser host for one test: its install layout and data in a
// folder of their own, initialised for the test's lifetime.
class BrowserHost {
 public:
  explicit BrowserHost(const std::string& config_json = "{\"version\":\"1.0.0\",\"ua\":\"UA\"}");
  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  bool initialised() const { return initialised_; }
  // Stores a cookie in the browser's store, waiting for it; true when kept.
  bool SetCookie(const std::string& site, const std::string& name, const std::string& value);

 private:
  std::unique_ptr<webhost_test::HostEnvironment> environment_;
  bool initialised_ = false;
};

}  // namespace feedback_test

#endif  // TESTS_FEEDBACK_BROWSER_HOST_ENV_H_
