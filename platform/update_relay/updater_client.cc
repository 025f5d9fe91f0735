/*
 * Starts the updater as a child process with one end of a socket pair and talks to it over the
 * other, one JSON line per request or report. Start sets the pid, the descriptor and the reader on
 * which the other methods rely. FinishRequests closes only the sending direction,
 * CloseConversation drops the whole socket, and WaitForExit reaps the child and forgets its pid.
 * The destructor does the last two in that order, because the updater's engine returns once it
 * sees the socket close.
 */
#include "platform/update_relay/updater_client.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/json/bounded_json.h"

extern char** environ;

namespace update_relay {
namespace {

// With descriptor 7, {"version":"1"} becomes {"version":"1","relay_fd":7}. A relay member already
// present is removed first, since a lookup would find the old one.
std::string ArgumentWithRelay(const std::string& argument, int fd) {
  rapidjson::Document doc;
  if (!bounded_json::Parse(&doc, argument) || !doc.IsObject())
    return argument;
  doc.RemoveMember(kRelayFdMember);
  // StringRef stores the pointer without copying, which is fine for a constant that outlives the
  // document.
  doc.AddMember(rapidjson::StringRef(kRelayFdMember), fd, doc.GetAllocator());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string text(*entry);
    // Keeps the equals sign: "PATH=" from "PATH=/bin" matches an extra "PATH=/usr/bin" but not
    // "PATHS=x".
    std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& e : extra)
      replaced = replaced || e.compare(0, name.size(), name) == 0;
    if (!replaced)
      env.push_back(text);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used; the
// closing null is the end mark posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts)
    pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Ties the action list to a scope, so each return from Start after its creation frees it.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  void Dup(int from, int to) {
    if (from >= 0)
      posix_spawn_file_actions_adddup2(&actions_, from, to);
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::string UpdaterProgramBeside(const std::string& app_bundle) {
  std::string bundle = app_bundle;
  // Without this, "/opt/q/A.app/" would yield the bundle itself as the folder instead of
  // "/opt/q/".
  while (bundle.size() > 1 && bundle.back() == '/')
    bundle.pop_back();
  size_t slash = bundle.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : bundle.substr(0, slash + 1);
  return folder + "updater/updater.app/Contents/MacOS/updater";
}

UpdaterClient::~UpdaterClient() {
  CloseConversation();
  int status;
  if (pid_ > 0)
    WaitForExit(3000, &status);
}

bool UpdaterClient::Start(const LaunchOptions& options, std::string* error) {
  if (pid_ > 0) {
    *error = "the updater is already started";
    return false;
  }
  int ends[2];
  // Close-on-exec keeps our end out of the updater, which would otherwise hold the client's side
  // open itself and never see it close.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    *error = std::string("socketpair: ") + strerror(errno);
    return false;
  }
  std::vector<std::string> args{options.program};
  if (options.argument)
    args.push_back(ArgumentWithRelay(*options.argument, ends[1]));
  std::vector<std::string> env = Environment(options.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  SpawnActions actions;
  actions.Dup(options.stdin_fd, 0);
  actions.Dup(options.stdout_fd, 1);
  actions.Dup(options.stderr_fd, 2);
  // Same number: the child keeps the descriptor with close-on-exec cleared.
  actions.Dup(ends[1], ends[1]);
  pid_t pid;
  int rc =
      posix_spawn(&pid, options.program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
  // Only the updater may hold this end now; a copy left here would keep NextReport from seeing the
  // end when the updater exits.
  close(ends[1]);
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    close(ends[0]);
    *error = "cannot start " + options.program + ": " + strerror(rc);
    return false;
  }
  pid_ = pid;
  fd_ = ends[0];
  reader_.emplace(fd_);
  return true;
}

bool UpdaterClient::Send(const Request& request) {
  return fd_ >= 0 && WriteLine(fd_, EncodeRequest(request));
}

bool UpdaterClient::CheckUpdate(const std::string& json) {
  return Send({Request::Kind::kCheckUpdate, json});
}

bool UpdaterClient::StartDownload(const std::string& json) {
  return Send({Request::Kind::kStartDownload, json});
}

bool UpdaterClient::StartInstall() {
  return Send({Request::Kind::kStartInstall, ""});
}

bool UpdaterClient::ExitProcess() {
  return Send({Request::Kind::kExitProcess, ""});
}

UpdaterClient::Next UpdaterClient::NextReport(Report* report, int timeout_ms) {
  if (!reader_)
    return Next::kEnded;
  std::string line;
  while (true) {
    switch (reader_->Next(&line, timeout_ms)) {
      case LineReader::Status::kTimeout:
        return Next::kTimeout;
      case LineReader::Status::kEnded:
        return Next::kEnded;
      case LineReader::Status::kLine:
        // Leaves only the switch; decoding follows, and the loop goes on if the line is no report.
        break;
    }
    // A line that is no report is skipped, not fatal.
    if (auto decoded = DecodeReport(line)) {
      *report = std::move(*decoded);
      return Next::kReport;
    }
  }
}

void UpdaterClient::FinishRequests() {
  if (fd_ >= 0)
    shutdown(fd_, SHUT_WR);
}

void UpdaterClient::CloseConversation() {
  reader_.reset();
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
}

// Polls every 10 ms without blocking in waitpid. The check comes before the deadline test, so a
// timeout of 0 still looks once.
bool UpdaterClient::WaitForExit(int timeout_ms, int* status) {
  if (pid_ <= 0)
    return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    pid_t done = waitpid(pid_, status, WNOHANG);
    if (done == pid_) {
      // A reaped pid can be reused by the system, so it must not be waited for again; this also
      // lets Start run anew.
      pid_ = -1;
      return true;
    }
    if (done < 0 && errno != EINTR)
      return false;
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace update_relay
