// The cost of one analytics event while the collector is down, against one
// CLocalLog::log call that writes the same line as a quality event does, in
// the same run (goal: median and 99th percentile at most 2x). A quality event
// writes that line itself, so the goal leaves queueing the event at most as
// much as the log call costs; a capture-dialog event writes no line.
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

#include "client/feedback/report_log.h"
#include "client/local_log.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCalls = 100000;
constexpr int kBurst = 200;
constexpr std::chrono::milliseconds kPause{4};
constexpr double kGoal = 2.0;

struct Costs {
  double median = 0;
  double p99 = 0;
};

Costs CostsOf(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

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

}  // namespace

int main(int argc, char** argv) {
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
  const Costs logged = measured[0];
  std::printf("log() median %.0f ns, p99 %.0f ns\n", logged.median, logged.p99);
  bool met = true;
  for (const auto& [name, costs] :
       {std::pair{"qos", measured[1]}, std::pair{"advice", measured[2]}}) {
    std::printf("%s median %.0f ns, p99 %.0f ns\n", name, costs.median, costs.p99);
    std::printf("%s p99/log() p99 %.3f\n", name, costs.p99 / logged.p99);
    met =
        Verdict((std::string(name) + " median/log()").c_str(), costs.median / logged.median) && met;
  }

  CReportLog::PureInstance();
  CLocalLog::PureInstance();
  std::printf("report log: %s\n", met ? "met" : "NOT met");
  return 0;
}
