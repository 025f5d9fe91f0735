// The client's life against a bare WebKitGTK window on the same local page,
// in the same run: start to the page's load event, resident memory of the
// program and its web processes after the load, and SIGTERM to exit.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/client_run.h"
#include "tests/support/test_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 9;
constexpr double kStartGoal = 1.15;
constexpr double kMemoryGoal = 1.3;
constexpr double kQuitGoalSeconds = 0.5;

// One run's figures. A zero marks a stage that was not reached, which is how main recognizes a
// failed run.
struct Life {
  double start_s = 0;
  double rss_mb = 0;
  double quit_s = 0;
};

// Resident kB of `pid` and every process below it.
long TreeRssKb(pid_t pid) {
  // Walks the process tree with a list of pids still to visit. Pages shared between processes
  // count once in each of them, so the sum is higher than the memory really used; both programs
  // are measured the same way.
  long total = 0;
  std::vector<pid_t> pending = {pid};
  while (!pending.empty()) {
    const pid_t current = pending.back();
    pending.pop_back();
    std::istringstream status(
        client_test::ReadProcText("/proc/" + std::to_string(current) + "/status"));
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0)
        total += std::stol(line.substr(6));
    for (pid_t child : client_test::ChildrenOf(current))
      pending.push_back(child);
  }
  return total;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Waits for the page's load beacon, lets the paint settle, measures, quits.
Life Measure(test_support::TestServer& server,
             size_t loads_before,
             Clock::time_point started,
             pid_t pid,
             const std::function<int()>& wait_exit) {
  Life life;
  // The server's count runs on across runs: with 3 loads before, this waits for the fourth. A
  // timeout returns a Life of zeros.
  if (!server.WaitForRequests("/loaded", loads_before + 1, std::chrono::milliseconds(30000)))
    return life;
  // Taken before the pause, so the settling time is not part of the start time.
  life.start_s = Seconds(Clock::now() - started);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  life.rss_mb = TreeRssKb(pid) / 1024.0;
  const Clock::time_point quit = Clock::now();
  kill(pid, SIGTERM);
  // Any exit code but 0 leaves `quit_s` at 0.
  if (wait_exit() == 0)
    life.quit_s = Seconds(Clock::now() - quit);
  return life;
}

Life BareLife(test_support::TestServer& server, const std::string& display) {
  // Read before the fork, so this run's own load cannot already be in the count.
  const size_t before = server.RequestCount("/loaded");
  const std::string url = server.Url("/page.html");
  // The clock starts before the fork, so process creation and loading count as start time.
  const Clock::time_point started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    execl(BARE_WEBKIT_WINDOW, BARE_WEBKIT_WINDOW, url.c_str(), nullptr);
    // Reached only if execl fails. _exit leaves the parent's exit handlers and unflushed output
    // alone; no beacon arrives, so Measure times out.
    _exit(127);
  }
  return Measure(server, before, started, pid, [pid] {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes -1, which Measure does not take as a proper quit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  });
}

Life ClientLife(test_support::TestServer& server, const std::string& display) {
  const size_t before = server.RequestCount("/loaded");
  // Installed before the clock starts, so preparing the files is not measured.
  client_test::ClientInstall install(
      "{\"version\":\"1.0.0\",\"ua\":\"bench\",\"url\":\"" + server.Url("/page.html") + "\"}",
      "{\"mainWndName\":\"bench\",\"ua\":\"bench\"}");
  const Clock::time_point started = Clock::now();
  client_test::ClientProcess client(install, {}, display);
  // `client` is a local object and stays alive until Measure has seen it exit.
  return Measure(server, before, started, client.pid(), [&] { return client.WaitExit(10000); });
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with 9
// values, index 4 is the fifth smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* Verdict(bool met) {
  return met ? "met" : "NOT met";
}

}  // namespace

int main() {
  client_test::OwnXServer x(1280, 800);
  if (x.display().empty()) {
    std::fprintf(stderr, "bench_client_life: no X server\n");
    return 1;
  }
  test_support::TestServer server;
  server.Reply("/page.html", 200,
               "<!doctype html><html><head><title>bench</title><style>html,body{margin:0;"
               "height:100%;background:#12ab34}</style><script>addEventListener('load', () => "
               "fetch('/loaded'))</script></head><body></body></html>",
               "text/html");
  // A first run of each warms the disk cache and the engine's caches alike.
  BareLife(server, x.display());
  ClientLife(server, x.display());
  std::vector<double> bare_start, bare_rss, client_start, client_rss, client_quit;
  for (int run = 0; run < kRuns; ++run) {
    const Life bare = BareLife(server, x.display());
    const Life client = ClientLife(server, x.display());
    if (bare.start_s <= 0 || client.start_s <= 0 || client.quit_s <= 0) {
      std::fprintf(stderr, "bench_client_life: a run did not load or quit\n");
      return 1;
    }
    bare_start.push_back(bare.start_s);
    bare_rss.push_back(bare.rss_mb);
    client_start.push_back(client.start_s);
    client_rss.push_back(client.rss_mb);
    client_quit.push_back(client.quit_s);
  }
  client_test::NoProcessLeft();
  const double start_ratio = Median(client_start) / Median(bare_start);
  const double memory_ratio = Median(client_rss) / Median(bare_rss);
  const double quit = Median(client_quit);
  std::printf("medians of %d runs\n", kRuns);
  std::printf(
      "start to page loaded: client %.3f s, bare WebKitGTK %.3f s, ratio %.2fx "
      "(goal: at most %.2fx) %s\n",
      Median(client_start), Median(bare_start), start_ratio, kStartGoal,
      Verdict(start_ratio <= kStartGoal));
  std::printf(
      "resident memory after load: client %.1f MB, bare WebKitGTK %.1f MB, ratio %.2fx "
      "(goal: at most %.1fx) %s\n",
      Median(client_rss), Median(bare_rss), memory_ratio, kMemoryGoal,
      Verdict(memory_ratio <= kMemoryGoal));
  std::printf("SIGTERM to exit: client %.3f s (goal: under %.1f s) %s\n", quit, kQuitGoalSeconds,
              Verdict(quit < kQuitGoalSeconds));
  return 0;
}
