#include "tests/client/client_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "tests/client/x_session.h"

extern char** environ;

namespace client_test {
namespace {

namespace fs = std::filesystem;

// X servers and window managers of the tests are children too, but no
// client's.
std::set<pid_t> g_own_servers;

// Children of this process that a test's own X servers are not.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  for (pid_t pid : ChildrenOf(getpid()))
    if (!g_own_servers.count(pid))
      children.push_back(pid);
  return children;
}

// Stops at 0, when children remain but none has exited, and at -1, when there are none. It takes
// any child's status, so nothing can collect that status afterwards.
void ReapExited() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// This process's environment with the given variables set, or unset where
// the value is null.
std::vector<std::string> Environment(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& set) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& [name, value] : set)
      replaced |= text.rfind(name + "=", 0) == 0;
    if (!replaced)
      result.push_back(text);
  }
  for (const auto& [name, value] : set)
    if (value)
      result.push_back(name + "=" + *value);
  return result;
}

// The client goes with the test: killed when the test process ends, however
// it ends, and never holding the test's output open.
pid_t Spawn(const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment,
            const std::string& errors_path) {
  // Both arrays borrow the strings' memory and are finished before the fork, as allocating in the
  // child could deadlock on a lock that another thread held.
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (const std::string& entry : environment)
    envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0)
    return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl call sends no death signal, so the changed parent pid is
  // the only sign of it.
  if (getppid() != parent)
    _exit(127);
  const int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (errors >= 0) {
    dup2(errors, 1);
    dup2(errors, 2);
  }
  execve(argv[0], argv.data(), envp.data());
  // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied from
  // the test.
  _exit(127);
}

}  // namespace

std::string ReadProcText(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const std::string text = ReadProcText(entry.path() / "stat");
    // pid (comm) state ppid ...
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
      continue;
    std::string state;
    pid_t ppid = 0;
    std::istringstream(text.substr(close + 1)) >> state >> ppid;
    if (ppid == parent)
      children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

std::string BuiltResource(const std::string& name) {
  return test_support::ReadFile(std::string(QUORVAT_APP_DIR) + "/Contents/Resources/" + name);
}

ClientInstall::ClientInstall(const std::string& config_json,
                             const std::string& public_config_json) {
  const fs::path built_app(QUORVAT_APP_DIR);
  const fs::path contents = fs::path(dir_.Path("QUORVATEACHER.app")) / "Contents";
  fs::create_directories(contents / "MacOS");
  fs::copy_file(QUORVAT_CLIENT_PROGRAM, contents / "MacOS" / "QUORVATEACHER");
  // A relative link target resolves from the link's own folder, so the built path must be
  // absolute. Resources is a real folder because the config files written below would otherwise
  // land in the shared build.
  fs::create_directory_symlink(built_app / "Contents" / "Frameworks", contents / "Frameworks");
  fs::create_directories(contents / "Resources");
  fs::create_directory_symlink(built_app / "Contents" / "Resources" / "start",
                               contents / "Resources" / "start");
  test_support::WriteFile((contents / "Resources" / "config.json").string(), config_json);
  test_support::WriteFile((contents / "Resources" / "public_config.json").string(),
                          public_config_json);
  for (const std::string& folder : {data_home(), state_home(), runtime_dir()})
    fs::create_directories(folder);
  fs::permissions(runtime_dir(), fs::perms::owner_all);
}

std::string ClientInstall::program() const {
  return dir_.Path("QUORVATEACHER.app/Contents/MacOS/QUORVATEACHER");
}

std::vector<std::string> ClientInstall::LogFiles() const {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(state_home() + "/QUORVATEACHER", error))
    files.push_back(entry.path().string());
  return files;
}

ClientProcess::ClientProcess(const ClientInstall& install,
                             const std::vector<std::string>& environment,
                             const std::string& display)
    : errors_path_(install.dir().Path("client_errors.txt")) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::vector<std::pair<std::string, std::optional<std::string>>> set = {
      {"XDG_DATA_HOME", install.data_home()},
      {"XDG_STATE_HOME", install.state_home()},
      {"XDG_RUNTIME_DIR", install.runtime_dir()},
      // Analytics staged beside the install and sent nowhere.
      {"TMPDIR", install.dir().path()},
      {"QUORVAT_SENSORS_URL", "http://127.0.0.1:1/sa"},
  };
  if (!display.empty())
    set.emplace_back("DISPLAY", display);
  for (const std::string& entry : environment) {
    const size_t equals = entry.find('=');
    const std::string name = entry.substr(0, equals);
    set.erase(std::remove_if(set.begin(), set.end(),
                             [&](const auto& item) { return item.first == name; }),
              set.end());
    set.emplace_back(name, equals == std::string::npos
                               ? std::nullopt
                               : std::optional<std::string>(entry.substr(equals + 1)));
  }
  pid_ = Spawn({install.program()}, Environment(set), errors_path_);
}

ClientProcess::~ClientProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    WaitExit(2000);
  }
}

void ClientProcess::Signal(int signal_number) const {
  kill(pid_, signal_number);
}

bool ClientProcess::Running() {
  // A collected status is kept, because waitpid can deliver it only once.
  if (pid_ <= 0 || status_ >= 0)
    return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // Death by signal maps above 128 as in a shell, so SIGKILL gives 137 and cannot be mistaken
    // for the unfinished value -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

int ClientProcess::WaitExit(int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      status_ = -2;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_ == -2 ? -1 : status_;
}

std::string ClientProcess::Errors() const {
  return test_support::ReadFile(errors_path_);
}

bool NoProcessLeft(int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Zombies keep their /proc entry and parent, so without reaping first an ended client would
    // still count as left.
    ReapExited();
    const std::vector<pid_t> left = Children();
    if (left.empty())
      return true;
    if (std::chrono::steady_clock::now() > end) {
      for (pid_t pid : left)
        kill(pid, SIGKILL);
      ReapExited();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool WindowManagerWanted() {
  const char* wanted = getenv("QUORVAT_TEST_WINDOW_MANAGER");
  return wanted && std::string(wanted) == "openbox";
}

// A window manager on a display for as long as the object lives.
class OwnWindowManager {
 public:
  explicit OwnWindowManager(const std::string& display);
  ~OwnWindowManager();
  OwnWindowManager(const OwnWindowManager&) = delete;
  OwnWindowManager& operator=(const OwnWindowManager&) = delete;

  // True once it manages the display's windows.
  bool running() const { return running_; }

 private:
  test_support::TempDir home_;
  pid_t pid_ = -1;
  bool running_ = false;
};

OwnWindowManager::OwnWindowManager(const std::string& display) {
  // A home of its own, so that no user's configuration changes its keys.
  pid_ = Spawn({"/usr/bin/openbox", "--sm-disable"},
               Environment({{"DISPLAY", display},
                            {"HOME", home_.path()},
                            {"XDG_CONFIG_HOME", home_.Path("config")}}),
               home_.Path("errors"));
  if (pid_ <= 0)
    return;
  g_own_servers.insert(pid_);
  XSession x(display);
  bool ended = false;
  WaitFor(
      [&] {
        ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        running_ = !ended && x.ok() && x.WindowManagerRuns();
        return ended || running_;
      },
      20000);
  if (ended) {
    g_own_servers.erase(pid_);
    pid_ = -1;
  }
}

OwnWindowManager::~OwnWindowManager() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    g_own_servers.erase(pid_);
  }
}

OwnXServer::OwnXServer(int width, int height, bool window_manager) : server_(width, height) {
  if (server_.pid() > 0)
    g_own_servers.insert(server_.pid());
  if (server_.display().empty())
    return;
  if (window_manager) {
    window_manager_ = std::make_unique<OwnWindowManager>(server_.display());
    if (!window_manager_->running())
      return;
  }
  display_ = server_.display();
}

OwnXServer::~OwnXServer() {
  // The window manager ends before its server.
  window_manager_.reset();
  g_own_servers.erase(server_.pid());
}

bool OwnXServer::has_window_manager() const {
  return window_manager_ && window_manager_->running();
}

}  // namespace client_test
