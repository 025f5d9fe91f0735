#ifndef CLIENT_BACKGROUND_WRITER_H_
#define CLIENT_BACKGROUND_WRITER_H_

#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>

#include "client/log_config/simple_event.h"

// The worker thread of a writer singleton (the local log, the user
// configuration, the analytics log). The singleton is moved onto the thread,
// whose start runs its loop slot; the loop sleeps in waitForWork() between
// passes. The periodic tick is kept by the worker itself, so it runs even
// though the writers are made before the GUI thread can run timers; a zero
// tick means none.
class BackgroundWriter {
 public:
  static constexpr std::chrono::milliseconds kTick{30000};

  // Called on a worker before each of its waits, with the worker's owner;
  // tests hold a worker there to see its stop time out.
  using WaitHook = void (*)(QObject* owner);
  static void setWaitHookForTesting(WaitHook hook) { wait_hook_ = hook; }

  explicit BackgroundWriter(std::chrono::milliseconds tick = kTick) : tick_(tick) {}

  // Starts the thread; `owner` becomes the parent of the wake-up event.
  template <class T>
  void start(T* owner, void (T::*loop)()) {
    owner_ = owner;
    event_ = new QSimpleEvent(owner);
    next_tick_ = std::chrono::steady_clock::now() + tick_;
    thread_ = new QThread;
    owner->moveToThread(thread_);
    QObject::connect(thread_, &QThread::started, owner, loop);
    QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start(QThread::InheritPriority);
  }

  // Asks the loop to end and waits up to `wait_ms` for the thread. False
  // when it is still running: the owner must then be left alive, since the
  // thread may still use it.
  bool stop(unsigned long wait_ms);

  bool quitting() const { return quit_.load(); }
  // Makes the worker's next waitForWork() return.
  void wake();
  // Sleeps until a wake() or the next tick; true when the tick came.
  bool waitForWork();

 private:
  bool waitForWakeOrTick();

  static inline std::atomic<WaitHook> wait_hook_{nullptr};

  std::chrono::milliseconds tick_;
  std::chrono::steady_clock::time_point next_tick_;
  std::atomic<bool> quit_{false};
  QObject* owner_ = nullptr;
  QSimpleEvent* event_ = nullptr;
  QThread* thread_ = nullptr;
};

#endif  // CLIENT_BACKGROUND_WRITER_H_
