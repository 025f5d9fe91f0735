// The local log under load. One log() call with 1 and 4 producing threads
// while the worker writes, against a bare mutex-guarded append of the same
// line (the floor): goal median and 99th percentile at most 3x the floor. And
// the worker's write rate against a plain buffered write of the same lines:
// goal at least 0.8 of it.
// The debug echo is switched off, as in a client without a terminal.
#include <stdlib.h>

#include <QFile>
#include <QLoggingCategory>
#include <QQueue>

#include <string>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "client/log_config/local_log.h"
#include "client/log_config/log_file.h"
#include "client/log_config/log_stamp.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallsPerThread = 200000;
constexpr int kRateLines = 1000000;
constexpr double kCallGoal = 3.0;
constexpr double kRateGoal = 0.8;

const QString kText = "page call setCookie answered for frame 7 with 2 arguments";

struct Costs {
  double median = 0;
  double p99 = 0;
};

// Runs `call` kCallsPerThread times on each of `threads` threads and returns
// the distribution of single-call times in nanoseconds.
template <typename Call>
Costs Measure(int threads, Call call) {
  std::vector<std::vector<double>> times(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<double>& mine = times[static_cast<size_t>(t)];
      mine.reserve(kCallsPerThread);
      for (int i = 0; i < kCallsPerThread; ++i) {
        const auto start = Clock::now();
        call();
        mine.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
      }
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  std::vector<double> all;
  for (const auto& mine : times)
    all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end());
  return {all[all.size() / 2], all[all.size() * 99 / 100]};
}

bool Verdict(const char* what, double ratio, double goal, bool at_most) {
  const bool met = at_most ? ratio <= goal : ratio >= goal;
  std::printf("%-34s ratio %.3f (goal %s %.1f): %s\n", what, ratio, at_most ? "<=" : ">=", goal,
              met ? "met" : "NOT met");
  return met;
}

bool CallCost(CLocalLog* log, int threads) {
  std::mutex lock;
  QQueue<QString> floor_queue;
  const Costs floor = Measure(threads, [&] {
    std::lock_guard<std::mutex> hold(lock);
    floor_queue.enqueue(kText);
  });
  const Costs logged = Measure(threads, [&] { log->log(kText); });
  log->flush();
  std::printf(
      "%d thread(s): log() median %.0f ns, p99 %.0f ns; floor median %.0f ns, p99 %.0f ns\n",
      threads, logged.median, logged.p99, floor.median, floor.p99);
  const std::string label = std::to_string(threads) + " thread(s), ";
  const bool median = Verdict((label + "median log()/floor").c_str(), logged.median / floor.median,
                              kCallGoal, true);
  const bool p99 =
      Verdict((label + "p99 log()/floor").c_str(), logged.p99 / floor.p99, kCallGoal, true);
  return median && p99;
}

// One stamped line as the log keeps it, CR LF included.
QString StampedLine() {
  char stamp[kLogStampLength];
  writeLogStamp(stamp);
  return QLatin1String(stamp, kLogStampLength) + kText + "\r\n";
}

// The worker's write of its smallest batches (kBatchLines lines) against a
// plain buffered write of the same lines.
bool WriteRate(const std::string& folder) {
  const std::string line = StampedLine().toLatin1().toStdString();
  std::string batch;
  for (int i = 0; i < CLocalLog::kBatchLines; ++i)
    batch += line;
  const int batches = kRateLines / CLocalLog::kBatchLines;

  LogFile file(QString::fromStdString(folder + "/worker.txt"));
  const auto worker_start = Clock::now();
  for (int i = 0; i < batches; ++i)
    file.write(batch);
  file.push();
  const double worker_seconds = std::chrono::duration<double>(Clock::now() - worker_start).count();

  const auto plain_start = Clock::now();
  FILE* plain = std::fopen((folder + "/plain.txt").c_str(), "ab");
  for (int i = 0; i < kRateLines; ++i)
    std::fwrite(line.data(), 1, line.size(), plain);
  std::fclose(plain);
  const double plain_seconds = std::chrono::duration<double>(Clock::now() - plain_start).count();

  const double bytes = static_cast<double>(QFile(file.path()).size());
  std::printf("writing: worker %.1f MB/s, plain buffered write %.1f MB/s\n",
              bytes / worker_seconds / 1e6, bytes / plain_seconds / 1e6);
  return Verdict("write rate worker/plain", plain_seconds / worker_seconds, kRateGoal, false);
}

}  // namespace

int main() {
  test_support::TempDir dir;
  setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  QLoggingCategory::setFilterRules("quorvat.log.debug=false");
  CLocalLog* log = CLocalLog::ShareInstance();
  log->logPathFileName();
  bool met = CallCost(log, 1);
  met = CallCost(log, 4) && met;
  met = WriteRate(dir.path()) && met;
  CLocalLog::PureInstance();
  std::printf("local log: %s\n", met ? "met" : "NOT met");
  return 0;
}
