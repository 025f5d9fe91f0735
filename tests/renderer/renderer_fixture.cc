/*
 * Starts a renderer process inside the test and gives it a page to script and a browser side to
 * answer from. SetUp installs the log sink, download settings and config file; StartWith then runs
 * the helper entry with a process runner that hands the app to the recording host, and opens a
 * browser with a loaded main frame. After that, Run evaluates page code, Deliver plays messages
 * from the browser process and LastSentArguments reads what the renderer sent. TearDown drops the
 * process objects and takes back the callback, download settings and data folder variable.
 */
#include "tests/renderer/renderer_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "include/cef_crash_util.h"
#include "include/cef_parser.h"
#include "platform/cef/host/renderer_host.h"
#include "src/common/downloads/page_download_settings.h"
#include "src/common/util/config.h"
#include "src/linux/helper_entry.h"

namespace renderer_test {

void LogSink::writeLog(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(text);
}

// Returns a copy made under the lock, so a test can walk it while other threads go on logging.
std::vector<std::string> LogSink::lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

// Matches whole lines, not parts of them. The lock is taken inside lines(); holding the mutex here
// as well would deadlock, since std::mutex is not recursive.
bool LogSink::Contains(const std::string& line) {
  std::vector<std::string> all = lines();
  return std::find(all.begin(), all.end(), line) != all.end();
}

bool RecordingHost::SendProcessMessage(int browser_id,
                                       int64_t frame_id,
                                       CefProcessId target_process,
                                       CefRefPtr<CefProcessMessage> message) {
  // Read before the base class takes the message, so the entry shows the key at the moment of
  // sending even when the send fails.
  student_id_at_send.push_back(CefGetCrashKeyValues()["studentId"]);
  return StandaloneHost::SendProcessMessage(browser_id, frame_id, target_process, message);
}

void RendererTest::SetUp() {
  webhost::callback = &log_;
  // Downloads the bridge starts stay inside the test: its own data folder and
  // homework hosts that refuse at once.
  setenv("XDG_DATA_HOME", temp_.Path("data").c_str(), 1);
  downloads::Settings settings;
  settings.homework_hosts = {"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1"};
  downloads::SetSettings(settings);
  test_support::WriteFile(temp_.Path("config.json"), "{\"mid\": \"mid-test\"}");
  util::SetConfigFileForTesting(temp_.Path("config.json"));
}

void RendererTest::StartWith(const std::vector<std::string>& extra_info) {
  host_.reset(new RecordingHost());
  CefRefPtr<CefListValue> info = CefListValue::Create();
  for (const std::string& text : extra_info)
    info->SetString(info->GetSize(), text);
  // The runner is called during RunRendererProcess and captures this and info, so it is removed
  // again right after that call.
  cef_host::SetProcessRunner(
      [this, info](const CefMainArgs&, CefRefPtr<CefCommandLine>, CefRefPtr<CefApp> app) {
        app_ = app;
        if (app)
          host_->Start(app, info);
        return 0;
      });
  entry_status_ = helper::RunRendererProcess("QUORVAT Helper", {});
  cef_host::SetProcessRunner(nullptr);
  // A failed ASSERT leaves StartWith but not the test that called it, which then goes on with null
  // browser_ and main_.
  ASSERT_EQ(0, entry_status_);
  ASSERT_TRUE(app_);
  browser_ = host_->CreateBrowser("https://main.test/");
  main_ = browser_->GetMainFrame();
  host_->LoadDocument(main_);
}

void RendererTest::TearDown() {
  browser_ = nullptr;
  main_ = nullptr;
  host_.reset();
  app_ = nullptr;
  webhost::callback = nullptr;
  downloads::SetSettings(downloads::Settings());
  unsetenv("XDG_DATA_HOME");
}

std::string RendererTest::Run(CefRefPtr<CefFrame> frame, const std::string& code) {
  // The inner function lets code use return, and the outer one turns a throw into text. Strings
  // come back in JSON quotes: "return 'a';" gives "\"a\"".
  const std::string wrapped = "(function() { try { var r = (function() { " + code +
                              " })(); return r === undefined ? 'undefined' : JSON.stringify(r); }"
                              " catch (e) { return 'throw: ' + e; } })()";
  std::string exception;
  CefRefPtr<CefV8Value> result = host_->Eval(frame, wrapped, &exception);
  // Errors thrown by code are caught in the wrapper, so a null result points to something earlier,
  // such as a syntax error.
  if (!result)
    return "eval failed: " + exception;
  return result->GetStringValue().ToString();
}

bool RendererTest::Deliver(const std::string& name, CefRefPtr<CefListValue> arguments) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  if (arguments) {
    for (size_t i = 0; i < arguments->GetSize(); ++i)
      message->GetArgumentList()->SetValue(i, arguments->GetValue(i));
  }
  return host_->DeliverFromBrowser(browser_, message);
}

CefRefPtr<CefListValue> RendererTest::LastSentArguments(const std::string& name) {
  std::vector<cef_standalone::SentMessage> sent = host_->SentNamed(name);
  if (sent.empty())
    return nullptr;
  return sent.back().message->GetArgumentList();
}

CefRefPtr<CefListValue> List(const std::string& json_array) {
  // Text that does not parse, or is no array, gives an empty list and not null, so a typo in a
  // test shows up as a message without arguments.
  CefRefPtr<CefValue> value = CefParseJSON(json_array, JSON_PARSER_RFC);
  if (!value || value->GetType() != VTYPE_LIST)
    return CefListValue::Create();
  return value->GetList();
}

}  // namespace renderer_test
