/*
 * Paces a worker loop and ends its thread. Waits are measured against a stored due time, so wakes
 * in between don't delay the tick.
 */
#include "client/log_config/background_writer.h"

bool BackgroundWriter::stop(unsigned long wait_ms) {
  // Set before the wake, so a loop roused by it already finds quitting() true.
  quit_ = true;
  wake();
  thread_->quit();
  return thread_->wait(wait_ms);
}

void BackgroundWriter::wake() {
  event_->active();
}

bool BackgroundWriter::waitForWork() {
  if (WaitHook hook = wait_hook_.load())
    hook(owner_);
  return waitForWakeOrTick();
}

bool BackgroundWriter::waitForWakeOrTick() {
  using std::chrono::steady_clock;
  if (tick_ == std::chrono::milliseconds::zero())
    return event_->WaitForActive() != QSimpleEvent::kActivated;
  const auto now = steady_clock::now();
  if (now < next_tick_) {
    // Rounded up: 0.4 ms left waits 1 ms, not 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_tick_ - now);
    if (event_->WaitForActive(static_cast<unsigned long>(left.count())) == QSimpleEvent::kActivated)
      return false;
    if (steady_clock::now() < next_tick_)
      return false;
  }
  next_tick_ += tick_;
  // After a pass longer than a tick, the missed ticks are dropped, not made up in a burst.
  if (next_tick_ <= steady_clock::now())
    next_tick_ = steady_clock::now() + tick_;
  return true;
}
