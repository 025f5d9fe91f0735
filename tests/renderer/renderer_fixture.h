#ifndef TESTS_RENDERER_RENDERER_FIXTURE_H_
#define TESTS_RENDERER_RENDERER_FIXTURE_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "platform/cef/standalone/standalone_host.h"
#include "platform/webhost/interface_callback.h"
#include "tests/support/temp_dir.h"

namespace renderer_test {

// Log lines of util::log and util::error.
class LogSink : public webhost::IInterfaceCallback {
 public:
  void reportQos(const char* event, const char* msg) override {}
  void writeLog(const char* text) override;
  std::vector<std::string> lines();
  bool Contains(const std::string& line);

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A standalone host that also notes the crash key "studentId" as it was
// when each message left.
class RecordingHost : public cef_standalone::StandaloneHost {
 public:
  bool SendProcessMessage(int browser_id,
                          int64_t frame_id,
                          CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;
  std::vector<std::string> student_id_at_send;
};

// A renderer process started through the helper's entry (machine id
// "mid-test"); after Start, one browser with a loaded main frame.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the process with the usual start-up strings, or with these.
  void Start() { StartWith({"1.2.3", "ch9", "cfg-text", "vendorA"}); }
  void StartWith(const std::vector<std::string>& extra_info);

  // Runs code in the frame and answers the result as JSON, "undefined", or
  // "throw: <message>".
  std::string Run(CefRefPtr<CefFrame> frame, const std::string& code);
  std::string Run(const std::string& code) { return Run(main_, code); }
  // A message from the browser process with the given arguments.
  bool Deliver(const std::string& name, CefRefPtr<CefListValue> arguments = nullptr);
  CefRefPtr<CefListValue> LastSentArguments(const std::string& name);

  test_support::TempDir temp_;
  LogSink log_;
  std::unique_ptr<RecordingHost> host_;
  CefRefPtr<CefApp> app_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> main_;
  int entry_status_ = -100;
};

// A list of string, int and bool values written as a JSON array.
CefRefPtr<CefListValue> List(const std::string& json_array);

}  // namespace renderer_test

#endif  // TESTS_RENDERER_RENDERER_FIXTURE_H_
