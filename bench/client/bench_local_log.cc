// The local log against spdlog, the logging library C++ programs reach for
// when speed matters, in the same run: spdlog's asynchronous logger with a
// basic file sink and a pattern that writes the same stamp and line end.
// - One call, with 1 and 4 producing threads, for a plain text and a
//   printf-style one (spdlog formats its own way): median and 99th
//   percentile; goal: the local log's median at most 1.0x spdlog's.
// - Lines to the file per second, from the first call until the file holds
//   every line: goal at least 0.8 of spdlog's.
// - Lines lost when the process is killed 1 ms after a burst of 2,000 lines
//   logged 20-50 us apart: the durability each buys its speed with.
// The debug echo is switched off, as in a client without a terminal.
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QString>

#include <spdlog/async.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/call_costs.h"
#include "bench/support/goal.h"
#include "client/log_config/local_log.h"
#include "client/log_config/log_file.h"
#include "client/log_config/log_stamp.h"
#include "tests/support/temp_dir.h"

namespace {

using bench::Costs;
using bench::CostsOf;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr int kCallsPerRound = 50000;
constexpr int kRateLines = 1000000;
constexpr int kBurstLines = 2000;
constexpr double kCallGoal = 1.0;
constexpr double kRateGoal = 0.8;

constexpr char kText[] = "page call setCookie answered for frame 7 with 2 arguments";
constexpr char kFormat[] = "qos event=%s, msg=%s";
constexpr char kSpdFormat[] = "qos event={}, msg={}";
constexpr char kEvent[] = "cache_file_path_wrong";
constexpr char kSender[] = "Cache";

// Both write the same bytes per line: the stamp, the text, CR LF.
constexpr size_t kTextLineBytes = kLogStampLength + sizeof(kText) - 1 + 2;
constexpr size_t kFormattedLineBytes =
    kLogStampLength + sizeof("qos event=, msg=") - 1 + sizeof(kEvent) - 1 + sizeof(kSender) - 1 + 2;

std::shared_ptr<spdlog::logger> MakeSpdlog(const std::string& path) {
  auto logger = spdlog::create_async<spdlog::sinks::basic_file_sink_mt>("bench", path);
  logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(
      "%m/%d %H:%M:%S_%e %v", spdlog::pattern_time_type::local, "\r\n"));
  return logger;
}

long long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// One contender: how it logs each form, and how it makes sure the file
// holds everything logged so far.
struct Contender {
  const char* name;
  std::string path;
  std::function<void()> text;
  std::function<void()> formatted;
  std::function<void()> settle;
  // Lines that did not reach the file.
  long long lost = 0;

  // Makes the file hold everything logged so far, `bytes` in all, then
  // empties it for the next measurement (both append, so they go on at the
  // new end).
  void settleAndReset(long long bytes) {
    if (!reachFile(bytes))
      ++lost;
    truncate(path.c_str(), 0);
  }
  bool reachFile(long long bytes) {
    settle();
    const auto give_up = Clock::now() + std::chrono::seconds(30);
    while (FileSize(path) < bytes && Clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    return FileSize(path) == bytes;
  }
};

// Runs `call` `calls` times on each of `threads` threads and adds the
// single-call times in nanoseconds to `times`.
void Measure(int threads,
             int calls,
             const std::function<void()>& call,
             std::vector<double>& times) {
  std::vector<std::vector<double>> mine(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (auto& own : mine) {
    workers.emplace_back([&own, calls, &call] {
      own.reserve(static_cast<size_t>(calls));
      for (int i = 0; i < calls; ++i) {
        const auto start = Clock::now();
        call();
        own.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
      }
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  for (const auto& own : mine)
    times.insert(times.end(), own.begin(), own.end());
}

bool Verdict(const std::string& what, double ratio, double goal, bool at_most) {
  const bool met = at_most ? ratio <= goal : ratio >= goal;
  std::printf("  %-44s %.3f (goal %s %.1f): %s\n", what.c_str(), ratio, at_most ? "<=" : ">=", goal,
              bench::Verdict(met));
  return met;
}

// The rounds of the two contenders alternate, so that a change in the
// machine's load falls on both.
bool CallCost(Contender& local, Contender& spd, int threads, bool formatted) {
  std::vector<double> local_times, spd_times;
  const size_t line = formatted ? kFormattedLineBytes : kTextLineBytes;
  const long long bytes = static_cast<long long>(line) * threads * kCallsPerRound;
  for (int round = 0; round < kRounds; ++round) {
    for (Contender* contender : {&local, &spd}) {
      Measure(threads, kCallsPerRound, formatted ? contender->formatted : contender->text,
              contender == &local ? local_times : spd_times);
      contender->settleAndReset(bytes);
    }
  }
  const Costs ours = CostsOf(local_times);
  const Costs theirs = CostsOf(spd_times);
  const char* form = formatted ? "printf-style" : "text";
  std::printf(
      "%d thread(s), %s: local log median %.0f ns, p99 %.0f ns; spdlog median %.0f ns, "
      "p99 %.0f ns\n",
      threads, form, ours.median, ours.p99, theirs.median, theirs.p99);
  std::printf("  p99 local log/spdlog %.3f\n", ours.p99 / theirs.p99);
  return Verdict("median local log/spdlog", ours.median / theirs.median, kCallGoal, true);
}

// Lines per second from the first call until the file holds them all.
double Rate(Contender& contender, int threads) {
  const int per_thread = kRateLines / threads;
  const long long bytes = static_cast<long long>(kTextLineBytes) * per_thread * threads;
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < per_thread; ++i)
        contender.text();
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  const bool whole = contender.reachFile(bytes);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!whole)
    ++contender.lost;
  truncate(contender.path.c_str(), 0);
  return per_thread * threads / seconds;
}

bool FileRate(Contender& local, Contender& spd, int threads) {
  double ours = 0, theirs = 0;
  for (int round = 0; round < kRounds; ++round) {
    ours = std::max(ours, Rate(local, threads));
    theirs = std::max(theirs, Rate(spd, threads));
  }
  std::printf("%d thread(s), lines to the file: local log %.2f M/s, spdlog %.2f M/s (best of %d)\n",
              threads, ours / 1e6, theirs / 1e6, kRounds);
  return Verdict("lines/s local log/spdlog", ours / theirs, kRateGoal, false);
}

// Logs the burst in a child that is killed 1 ms after its last line; the
// number of lines its file lacks.
int LostAtKill(const std::string& folder, bool spd) {
  const std::string path = folder + (spd ? "/spdlog-kill.txt" : "");
  const pid_t child = fork();
  if (child == 0) {
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    std::function<void(int)> log;
    std::shared_ptr<spdlog::logger> logger;
    if (spd) {
      logger = MakeSpdlog(path);
      log = [&](int i) { logger->info("burst line {}", i); };
    } else {
      CLocalLog* local = CLocalLog::ShareInstance();
      log = [local](int i) { local->log("burst line %d", i); };
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(20, 50);
    for (int i = 0; i < kBurstLines; ++i) {
      log(i);
      const auto next = Clock::now() + std::chrono::microseconds(pause(random));
      while (Clock::now() < next) {
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::string file = path;
  if (!spd) {
    std::vector<std::string> found;
    const std::string logs = folder + "/QUORVATEACHER";
    if (auto* dir = opendir(logs.c_str())) {
      while (auto* entry = readdir(dir))
        if (entry->d_name[0] != '.')
          found.push_back(logs + "/" + entry->d_name);
      closedir(dir);
    }
    file = found.empty() ? "" : found.front();
  }
  const std::string content = test_support::ReadFile(file);
  return kBurstLines - static_cast<int>(std::count(content.begin(), content.end(), '\n'));
}

}  // namespace

int main() {
  test_support::TempDir dir;
  QLoggingCategory::setFilterRules("quorvat.log.debug=false");
  // Forked before this process has any thread of its own.
  const int local_lost = LostAtKill(dir.Path("local-kill"), false);
  const int spd_lost = LostAtKill(dir.path(), true);

  setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  CLocalLog* log = CLocalLog::ShareInstance();
  const QString text = kText;
  Contender local{"local log", log->logPathFileName().toStdString(), [&] { log->log(text); },
                  [&] { log->log(kFormat, kEvent, kSender); }, [&] { log->flush(); }};
  auto logger = MakeSpdlog(dir.Path("spdlog.txt"));
  Contender spd{"spdlog", dir.Path("spdlog.txt"), [&] { logger->info(std::string_view(kText)); },
                [&] { logger->info(kSpdFormat, kEvent, kSender); }, [&] { logger->flush(); }};

  bool met = true;
  for (int threads : {1, 4}) {
    met = CallCost(local, spd, threads, false) && met;
    met = CallCost(local, spd, threads, true) && met;
  }
  for (int threads : {1, 4})
    met = FileRate(local, spd, threads) && met;
  std::printf("killed 1 ms after a burst of %d lines: local log lost %d, spdlog lost %d\n",
              kBurstLines, local_lost, spd_lost);
  if (local.lost || spd.lost) {
    std::printf("measurements whose file missed lines: local log %lld, spdlog %lld\n", local.lost,
                spd.lost);
    met = false;
  }
  CLocalLog::PureInstance();
  spdlog::shutdown();
  std::printf("local log against spdlog: %s\n", bench::Verdict(met));
  return 0;
}
