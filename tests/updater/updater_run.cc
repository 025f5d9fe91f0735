/*
 * Runs the updater program as a child process and lets a test see it from outside. The constructor
 * prepares the install folder, the event collector and the two output files; Start launches the
 * child with the collector's address and test certificate in its environment. Reports come back
 * over client_, while quality events reach collector_ as HTTPS requests and are decoded here from
 * the request bodies. The conversation must be closed before waiting for the exit, as Finish and
 * the destructor both do.
 */
#include "tests/updater/updater_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/test_ca.h"

namespace updater_test {

namespace fs = std::filesystem;

namespace {

constexpr char kQoePath[] = "/topics/qoe_app_info";

// O_TRUNC starts from an empty file. O_CLOEXEC drops the descriptor on exec, so Start names it in
// the launch options.
int OpenOutput(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

UpdaterRun::UpdaterRun() : collector_(test_support::TestServer::Scheme::kHttps) {
  collector_.Reply(kQoePath, 200, "{}", "application/json");
  fs::path macos = fs::path(dir_.path()) / "updater.app/Contents/MacOS";
  fs::create_directories(macos);
  fs::copy_file(QUORVAT_UPDATER_BINARY, macos / "updater");
  stdout_fd_ = OpenOutput(output_.Path("stdout"));
  stderr_fd_ = OpenOutput(output_.Path("stderr"));
}

UpdaterRun::~UpdaterRun() {
  client_.CloseConversation();
  int status;
  // Closing the conversation lets the child end by itself. After 5 seconds it is killed, and the
  // second wait collects its exit status.
  if (client_.pid() > 0 && !client_.WaitForExit(5000, &status)) {
    kill(client_.pid(), SIGKILL);
    client_.WaitForExit(5000, &status);
  }
  close(stdout_fd_);
  close(stderr_fd_);
}

void UpdaterRun::Start(std::optional<std::string> argument, int stdin_fd) {
  update_relay::LaunchOptions options;
  options.program = launcher_.empty() ? Program() : launcher_;
  options.argument = std::move(argument);
  options.environment = {
      "QUORVAT_UPDATER_QOE_URL=" + collector_.Url(kQoePath),
      "QUORVAT_UPDATER_CA_FILE=" + test_support::TestCa::Get().ca_file,
  };
  options.environment.insert(options.environment.end(), environment_.begin(), environment_.end());
  options.stdin_fd = stdin_fd;
  options.stdout_fd = stdout_fd_;
  options.stderr_fd = stderr_fd_;
  std::string error;
  // ASSERT_TRUE only leaves Start; the calling test runs on after a failed launch.
  ASSERT_TRUE(client_.Start(options, &error)) << error;
}

std::optional<update_relay::Report> UpdaterRun::NextReport() {
  update_relay::Report report;
  if (client_.NextReport(&report, 10000) != update_relay::UpdaterClient::Next::kReport)
    return std::nullopt;
  return report;
}

std::vector<update_relay::Report> UpdaterRun::ReportsToEnd() {
  client_.FinishRequests();
  std::vector<update_relay::Report> reports;
  // The first nullopt ends the list, so 10 seconds of silence stop it just as the end of the
  // conversation does.
  while (auto report = NextReport())
    reports.push_back(*report);
  return reports;
}

int UpdaterRun::Finish() {
  client_.CloseConversation();
  int status = 0;
  if (!client_.WaitForExit(10000, &status))
    return -1;
  // An exit with code 3 gives 3; death by a signal gives -1, the same as the timeout above.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string UpdaterRun::Stdout() const {
  return test_support::ReadFile(output_.Path("stdout"));
}

std::string UpdaterRun::Stderr() const {
  return test_support::ReadFile(output_.Path("stderr"));
}

std::vector<std::string> UpdaterRun::EventBodies() const {
  std::vector<std::string> bodies;
  for (const auto& request : collector_.Requests()) {
    if (request.path == kQoePath)
      bodies.push_back(request.body);
  }
  return bodies;
}

std::vector<std::pair<std::string, std::string>> UpdaterRun::Events() const {
  std::vector<std::pair<std::string, std::string>> events;
  for (const std::string& body : EventBodies()) {
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    // The && chain stops before indexing a missing "records" or an empty array. A body with two
    // records fails the Size() test and is listed as "malformed record" with its raw text, so a
    // failed comparison shows what was sent.
    bool well_formed = !doc.HasParseError() && doc.IsObject() && doc.HasMember("records") &&
                       doc["records"].IsArray() && doc["records"].Size() == 1 &&
                       doc["records"][0].HasMember("value");
    if (!well_formed) {
      events.emplace_back("malformed record", body);
      continue;
    }
    const auto& value = doc["records"][0]["value"];
    events.emplace_back(value["event"].GetString(), value["err_msg"].GetString());
  }
  return events;
}

}  // namespace updater_test
