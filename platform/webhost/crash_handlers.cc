#include <signal.h>

#include <initializer_list>

#include "platform/webhost/webhost_functions.h"

void WebHost_UnInstallCrashPad() {
  // The signals the crash reporter catches: a forced exit must not write a
  // dump for what happens while the process is torn down.
  for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    signal(signo, SIG_DFL);
}
