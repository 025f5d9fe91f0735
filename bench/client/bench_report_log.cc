// The cost of one analytics event while the collector is down, against one
// CLocalLog::log call that writes the same line as a quality event does, in
// the same run (goal: median at most 2x; the 99th percentiles are shown,
// led by the wake-ups of a sleeping worker). A quality event
// writes that line itself, so the goal leaves queueing the event at most as
// much as the log call costs; a capture-dialog event writes no line.
// The host places the caller and the two workers anew in each process, and
// a caller that shares its core with a busy worker pays for it on every
// call; so the measurement runs in several processes, and the goal is
// judged on the lowest median of each call.
#include <stdlib.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/call_costs.h"
#include "client/feedback/report_log.h"
#include "client/log_config/local_log.h"
#include "tests/support/temp_dir.h"

namespace {

using bench::Costs;
using bench::CostsOf;
using Clock = std::chrono::steady_clock;

constexpr int kCalls = 100000;
constexpr int kBurst = 200;
constexpr std::chrono::milliseconds kPause{4};
constexpr double kGoal = 2.0;
constexpr int kProcesses = 5;

// Calls come in bursts with pauses that let the workers catch up, as a
// client's events do; a queue that only grows would measure the memory it
// takes instead. The bursts of the calls compared take turns, so that a
// change in the machine's load falls on all of them alike.
std::vector<Costs> Measure(const std::vector<std::function<void()>>& calls) {
  std::vector<std::vector<double>> times(calls.size());
  for (auto& own : times)
    own.reserve(kCalls);
  for (int burst = 0; burst < kCalls / kBurst; ++burst) {
    for (size_t c = 0; c < calls.size(); ++c) {
      std::this_thread::sleep_for(kPause);
      for (int i = 0; i < kBurst; ++i) {
        const auto start = Clock::now();
        calls[c]();
        times[c].push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
      }
    }
  }
  std::vector<Costs> costs;
  for (auto& own : times)
    costs.push_back(CostsOf(own));
  return costs;
}

bool Verdict(const char* what, double ratio) {
  const bool met = ratio <= kGoal;
  std::printf("%-28s ratio %.3f (goal <= %.1f): %s\n", what, ratio, kGoal, met ? "met" : "NOT met");
  return met;
}

// One process's measurement: the medians and 99th percentiles of log(),
// qos and advice, on one line.
int MeasureHere(int argc, char** argv) {
  test_support::TempDir dir;
  setenv("XDG_STATE_HOME", dir.Path("state").c_str(), 1);
  setenv("TMPDIR", dir.path().c_str(), 1);
  // Nothing listens on port 1: the collector is down.
  setenv("QUORVAT_SENSORS_URL", "http://127.0.0.1:1/sa", 1);
  QCoreApplication app(argc, argv);
  QLoggingCategory::setFilterRules("quorvat.log.debug=false");
  CLocalLog* log = CLocalLog::ShareInstance();
  CReportLog* report = CReportLog::ShareInstance();
  const std::vector<Costs> measured = Measure({
      [&] { log->log("qos event=%s, msg=%s", "cache_file_path_wrong", "Cache"); },
      [&] { report->qos("cache_file_path_wrong", "Cache"); },
      [&] { report->advice(ReportEventType::ClickSave); },
  });
  CReportLog::PureInstance();
  CLocalLog::PureInstance();
  for (const Costs& costs : measured)
    std::printf("%.0f %.0f ", costs.median, costs.p99);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--one")
    return MeasureHere(argc, argv);
  std::vector<Costs> best(3, Costs{1e12, 1e12});
  for (int run = 0; run < kProcesses; ++run) {
    FILE* child = popen(("'" + std::string(argv[0]) + "' --one").c_str(), "r");
    std::vector<Costs> costs(3);
    bool read = child != nullptr;
    for (Costs& own : costs)
      read = read && std::fscanf(child, "%lf %lf", &own.median, &own.p99) == 2;
    if (child)
      pclose(child);
    if (!read) {
      std::fprintf(stderr, "bench_report_log: a measuring process failed\n");
      return 1;
    }
    std::printf(
        "process %d: log() median %.0f ns, p99 %.0f ns; qos %.0f ns, p99 %.0f ns (%.3f); "
        "advice %.0f ns, p99 %.0f ns (%.3f)\n",
        run + 1, costs[0].median, costs[0].p99, costs[1].median, costs[1].p99,
        costs[1].median / costs[0].median, costs[2].median, costs[2].p99,
        costs[2].median / costs[0].median);
    for (size_t i = 0; i < costs.size(); ++i) {
      best[i].median = std::min(best[i].median, costs[i].median);
      best[i].p99 = std::min(best[i].p99, costs[i].p99);
    }
  }
  std::printf("lowest of %d: log() median %.0f ns, p99 %.0f ns\n", kProcesses, best[0].median,
              best[0].p99);
  bool met = true;
  for (const auto& [name, costs] : {std::pair{"qos", best[1]}, std::pair{"advice", best[2]}}) {
    std::printf("%s median %.0f ns, p99 %.0f ns\n", name, costs.median, costs.p99);
    std::printf("%s p99/log() p99 %.3f\n", name, costs.p99 / best[0].p99);
    met = Verdict((std::string(name) + " median/log()").c_str(), costs.median / best[0].median) &&
          met;
  }
  std::printf("report log: %s\n", met ? "met" : "NOT met");
  return 0;
}
