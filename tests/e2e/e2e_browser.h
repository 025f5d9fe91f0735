#ifndef TESTS_E2E_E2E_BROWSER_H_
#define TESTS_E2E_E2E_BROWSER_H_

#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "platform/webhost/simple_handler.h"
#include "platform/webhost/simple_handler_observer.h"
#include "tests/webhost/webhost_test_env.h"

namespace e2e {

// Puts the helper's real module into the environment's install layout and
// points the browser host and the helper's data home at it; false on failure.
bool UseRealHelper(const webhost_test::HostEnvironment& env);

// Records a browser's notifications.
class RecordingObserver : public CSimpleHandlerObserver {
 public:
  void notify(int type, void* data) override;
  int Count(int type) const;

  std::vector<int> types;
  std::vector<int> render_process_ids;
  std::vector<std::string> titles;
};

// One browser in a Qt window, the way the client shows it.
class E2eBrowser {
 public:
  E2eBrowser(const std::string& url, int width = 800, int height = 600);
  ~E2eBrowser();

  CefSimplehandler& handler() { return *handler_; }
  RecordingObserver& observer() { return observer_; }
  // The script's value in the main frame as text ("" on failure).
  std::string Evaluate(const std::string& script);
  // Evaluates until the script answers expected; false on timeout.
  bool WaitFor(const std::string& script, const std::string& expected, int timeout_ms = 10000);

 private:
  QWidget top_;
  QWindow* native_;
  RecordingObserver observer_;
  std::unique_ptr<CefSimplehandler> handler_;
};

}  // namespace e2e

#endif  // TESTS_E2E_E2E_BROWSER_H_
