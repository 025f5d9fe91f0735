/*
 * Turns process signals into one Qt signal. Install puts OnSignal in place, which writes a byte to
 * a shared pipe; a TerminateSignals object made afterwards watches the read end, and Drain empties
 * it before emitting.
 */
#include "client/terminate_signals.h"

#include <QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a pending quit.
  ssize_t ignored = write(g_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

}  // namespace

bool TerminateSignals::Install() {
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return false;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals)
    sigaction(signal_number, &action, nullptr);
  return true;
}

TerminateSignals::TerminateSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] < 0)
    return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminateSignals::Drain);
}

void TerminateSignals::Drain() {
  char bytes[64];
  bool any = false;
  // The read end never blocks, so the loop ends once the pipe is empty; three waiting bytes give
  // one emit.
  while (read(g_pipe[0], bytes, sizeof bytes) > 0)
    any = true;
  if (any)
    Q_EMIT terminateRequested();
}
