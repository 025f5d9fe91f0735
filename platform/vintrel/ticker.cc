/*
 * Derives each slot's time from the start, so rounding never accumulates.
 */
#include "platform/vintrel/ticker.h"

#include <algorithm>

namespace vintrel {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

}  // namespace

Ticker::Ticker(Clock::time_point start, int64_t per_second)
    : start_(start), per_second_(per_second) {}

Ticker::Clock::time_point Ticker::next() const {
  return start_ + std::chrono::nanoseconds(slot_ * kNanosPerSecond / per_second_);
}

void Ticker::Advance(Clock::time_point now) {
  // At 10 slots a second, 250 ms in, slot 3 is next. The first operand guarantees progress when
  // rounding puts `now` just before the current slot.
  slot_ = std::max(slot_ + 1, SlotsBefore(now) + 1);
}

int64_t Ticker::SlotsBefore(Clock::time_point now) const {
  const int64_t elapsed =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count();
  return elapsed <= 0 ? 0 : elapsed * per_second_ / kNanosPerSecond;
}

}  // namespace vintrel
