/*
 * Holds two process-wide flags that other threads may read without a lock.
 */
#include "client/util/app_flags.h"

#include <QThread>

std::atomic<Qt::HANDLE> g_mainThreadId{nullptr};
std::atomic<bool> g_IsAppWillBeForceTerminated{false};

bool Util_IsCurrentInMainThread() {
  // Loaded once, so that the null test and the comparison see the same value.
  const Qt::HANDLE main = g_mainThreadId.load();
  return main != nullptr && main == QThread::currentThreadId();
}

bool Util_IsAppWillBeForceTerminated() {
  return g_IsAppWillBeForceTerminated.load();
}
