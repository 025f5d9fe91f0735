#include "client/log_config/simple_event.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

constexpr unsigned long kFallbackPollMs = 100;

timespec DeadlineAfter(unsigned long ms) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nanoseconds = now.tv_nsec + static_cast<long long>(ms % 1000) * 1000000;
  now.tv_sec += static_cast<time_t>(ms / 1000 + nanoseconds / 1000000000);
  now.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  return now;
}

}  // namespace

QSimpleEvent::QSimpleEvent(QObject* parent) : QObject(parent) {
  valid_ = sem_init(&semaphore_, 0, 0) == 0;
}

QSimpleEvent::~QSimpleEvent() {
  if (valid_)
    sem_destroy(&semaphore_);
}

long QSimpleEvent::WaitForActive(unsigned long timeout) {
  if (!valid_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout, kFallbackPollMs)));
    return kTimedOut;
  }
  if (timeout == kForever) {
    while (sem_wait(&semaphore_) != 0) {
      if (errno != EINTR)
        return kTimedOut;
    }
    return kActivated;
  }
  const timespec deadline = DeadlineAfter(timeout);
  while (sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &deadline) != 0) {
    if (errno != EINTR)
      return kTimedOut;
  }
  return kActivated;
}

int QSimpleEvent::active() {
  return valid_ ? sem_post(&semaphore_) : -1;
}
