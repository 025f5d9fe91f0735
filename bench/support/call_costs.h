#ifndef BENCH_SUPPORT_CALL_COSTS_H_
#define BENCH_SUPPORT_CALL_COSTS_H_

#include <algorithm>
#include <vector>

namespace bench {

// What single calls cost, in the unit of the times measured.
struct Costs {
  double median = 0;
  double p99 = 0;
};

// Sorts `times` (not empty) in place.
inline Costs CostsOf(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

}  // namespace bench

#endif  // BENCH_SUPPORT_CALL_COSTS_H_
