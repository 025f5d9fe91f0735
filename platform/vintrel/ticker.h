#ifndef PLATFORM_VINTREL_TICKER_H_
#define PLATFORM_VINTREL_TICKER_H_

#include <chrono>
#include <cstdint>

namespace vintrel {

// Slots at a fixed rate from a start time. Slots missed while the thread was
// late are skipped rather than made up in a burst, so that no more than
// rate * elapsed + 1 slots are ever taken.
class Ticker {
 public:
  using Clock = std::chrono::steady_clock;

  Ticker(Clock::time_point start, int64_t per_second);

  Clock::time_point next() const;
  bool Due(Clock::time_point now) const { return now >= next(); }
  // Moves to the first slot after both the current one and `now`.
  void Advance(Clock::time_point now);

 private:
  int64_t SlotsBefore(Clock::time_point now) const;

  const Clock::time_point start_;
  const int64_t per_second_;
  int64_t slot_ = 0;
};

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_TICKER_H_
