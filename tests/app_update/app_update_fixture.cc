/*
 * Builds a throwaway client install for update tests and records what the update code does to it.
 * UpdateInstall lays out the bundle, the updater copy and a local HTTPS collector, and its
 * Settings points the code under test at them. RecordingUi and PageRecord then collect window
 * calls and page messages in order of arrival for the test to compare.
 */
#include "tests/app_update/app_update_fixture.h"

#include <filesystem>

#include "include/cef_values.h"
#include "tests/support/test_ca.h"

namespace app_update_test {

namespace fs = std::filesystem;

const updater_test::Tree kOldApp = {{"Contents", "/"},
                                    {"Contents/MacOS", "/"},
                                    {"Contents/MacOS/client", "old client"},
                                    {"Contents/Resources", "/"},
                                    {"Contents/Resources/kept", "kept"}};

namespace {

constexpr char kQoePath[] = "/topics/qoe_app_info";

// Building a std::string from null is undefined; the marker also keeps null apart from an empty
// text in the records.
std::string Text(const char* text) {
  return text ? text : "(null)";
}

}  // namespace

UpdateInstall::UpdateInstall() : collector_(test_support::TestServer::Scheme::kHttps) {
  collector_.Reply(kQoePath, 200, "{}", "application/json");
  fs::path macos = fs::path(Work("updater.app/Contents/MacOS"));
  // copy_file does not create missing folders, so they must exist first.
  fs::create_directories(macos);
  fs::copy_file(QUORVAT_UPDATER_BINARY, macos / "updater");
  updater_test::WriteTree(bundle(), kOldApp);
}

webhost::AppUpdateSettings UpdateInstall::Settings(const std::string& check_url) {
  webhost::AppUpdateSettings settings;
  settings.app_bundle = bundle();
  settings.version = "1.0.0";
  settings.check_url = check_url;
  // The collector speaks HTTPS with a test certificate, which needs the test authority's file to
  // verify.
  settings.ca_file = test_support::TestCa::Get().ca_file;
  settings.updater_environment = {"QUORVAT_UPDATER_QOE_URL=" + CollectorUrl()};
  // The callback holds a pointer to this install, which must outlive the settings and their
  // copies. The counter is atomic, so a quit on another thread is counted too.
  settings.quit_client = [this] { ++quits_; };
  return settings;
}

std::string UpdateInstall::CollectorUrl() const {
  return collector_.Url(kQoePath);
}

int RecordingUi::initView() {
  calls.push_back("initView");
  return 0;
}

void RecordingUi::destoryView() {
  calls.push_back("destoryView");
}

int RecordingUi::showUpdateMsg(const char* version, const char* detail) {
  // A version "1.1.0" with a null detail is recorded as "showUpdateMsg 1.1.0 | (null)".
  calls.push_back("showUpdateMsg " + Text(version) + " | " + Text(detail));
  return answer;
}

int RecordingUi::showForceUpdateMsg(const char* version, const char* detail) {
  calls.push_back("showForceUpdateMsg " + Text(version) + " | " + Text(detail));
  return answer;
}

int RecordingUi::updateProgressBegin(bool force) {
  calls.push_back(std::string("updateProgressBegin ") + (force ? "forced" : "normal"));
  return 0;
}

int RecordingUi::showUpdateProgress(long long total, long long done, long long speed) {
  // Stored before on_progress runs, so the hook already finds the newest values at the end of the
  // list.
  progress.push_back({total, done, speed});
  if (on_progress)
    on_progress();
  return 0;
}

int RecordingUi::showUpdateError(const char* message) {
  calls.push_back("showUpdateError " + Text(message));
  return 0;
}

int RecordingUi::showUpdateSuccess() {
  calls.push_back("showUpdateSuccess");
  return 0;
}

void RecordingUi::UpdateInstallSuccess() {
  calls.push_back("UpdateInstallSuccess");
}

int RecordingUi::showUpdatedWnd() {
  calls.push_back("showUpdatedWnd");
  return 0;
}

CefRefPtr<CefProcessMessage> PageMessage(const std::string& name, int id, const std::string& text) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  message->GetArgumentList()->SetInt(0, id);
  // An empty text leaves index 1 unset, and the message carries the id alone.
  if (!text.empty())
    message->GetArgumentList()->SetString(1, text);
  return message;
}

std::function<void(CefRefPtr<CefProcessMessage>)> PageRecord::Reply() {
  // The function refers to this record, which must stay in place while replies can arrive.
  return [this](CefRefPtr<CefProcessMessage> message) { messages.push_back(message); };
}

std::string PageRecord::Result() const {
  for (const auto& message : messages) {
    // The first result message decides, and later ones are not read. Its text is at index 1, after
    // the id.
    if (message->GetName().ToString() == "msg_update_download_result")
      return message->GetArgumentList()->GetString(1).ToString();
  }
  return std::string();
}

}  // namespace app_update_test
