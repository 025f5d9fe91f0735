#ifndef COMMLIB_THREAD_TIMER_H_
#define COMMLIB_THREAD_TIMER_H_

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace comm {

// Calls a function on its own thread once per period. The period is slept
// in slices of 50 ms, so a stop takes effect within one slice, except that
// a call due at the end of the current period may still happen.
class ThreadTimer {
 public:
  ThreadTimer() = default;
  // Stops and joins a running timer.
  ~ThreadTimer();
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  // Stops a timer already running first.
  void StartTimer(int milliseconds, std::function<void()> function);
  // Returns once the timer's thread has ended; no call runs after it.
  void StopTimer();
  bool bStop() const { return stop_; }

 private:
  void Run(int slices, const std::function<void()>& function);

  std::atomic<bool> stop_{true};
  std::shared_ptr<std::thread> thread_;
};

}  // namespace comm

#endif  // COMMLIB_THREAD_TIMER_H_
