#ifndef CLIENT_SIMPLE_EVENT_H_
#define CLIENT_SIMPLE_EVENT_H_

#include <semaphore.h>

#include <QObject>

#include <climits>

// A counting wake-up event of one process: every active() lets exactly one
// wait return, also when the post comes first. Unnamed, so a crash leaves
// nothing behind and two processes never share one.
class QSimpleEvent : public QObject {
  Q_OBJECT

 public:
  static constexpr unsigned long kForever = ULONG_MAX;
  enum WaitResult : long { kActivated = 0, kTimedOut = 1 };

  explicit QSimpleEvent(QObject* parent = nullptr);
  ~QSimpleEvent() override;

  // Takes one activation, waiting up to `timeout` milliseconds for it
  // (kForever: without limit). If the semaphore could not be made, the wait
  // sleeps out a short while and reports kTimedOut, so callers poll.
  long WaitForActive(unsigned long timeout = kForever);
  // 0, or -1 when the count cannot be raised.
  int active();

 private:
  sem_t semaphore_;
  bool valid_ = false;
};

#endif  // CLIENT_SIMPLE_EVENT_H_
