#ifndef BENCH_SUPPORT_GOAL_H_
#define BENCH_SUPPORT_GOAL_H_

namespace bench {

// The word a benchmark prints after its goal, decided on the unrounded
// figures (a printed 0.90 may stand for 0.8996).
inline const char* Verdict(bool met) {
  return met ? "met" : "NOT met";
}

}  // namespace bench

#endif  // BENCH_SUPPORT_GOAL_H_
