/*
 * Runs a function periodically on a thread that watches an atomic stop flag.
 */
#include "commlib/thread_timer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace comm {
namespace {

constexpr int kSliceMilliseconds = 50;

}  // namespace

ThreadTimer::~ThreadTimer() {
  StopTimer();
}

void ThreadTimer::StartTimer(int milliseconds, std::function<void()> function) {
  StopTimer();
  // Cleared before the thread starts, or Run would end at once.
  stop_ = false;
  // Rounds down to whole slices, at least one: 120 ms becomes 100 and 20 ms becomes 50.
  int slices = std::max(1, milliseconds / kSliceMilliseconds);
  thread_ = std::make_shared<std::thread>(
      [this, slices, function = std::move(function)] { Run(slices, function); });
}

// Must not be called from the timer's own function, since a thread cannot join itself.
void ThreadTimer::StopTimer() {
  stop_ = true;
  if (thread_ && thread_->joinable())
    thread_->join();
  thread_.reset();
}

void ThreadTimer::Run(int slices, const std::function<void()>& function) {
  while (!stop_) {
    for (int i = 0; i < slices; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMilliseconds));
      if (i + 1 < slices && stop_)
        return;
    }
    function();
  }
}

}  // namespace comm
