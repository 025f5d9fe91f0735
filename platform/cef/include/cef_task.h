#ifndef INCLUDE_CEF_TASK_H_
#define INCLUDE_CEF_TASK_H_

#include <cstdint>

#include "include/cef_base.h"

// A unit of work run once on a target thread.
class CefTask : public virtual CefBaseRefCounted {
 public:
  virtual void Execute() = 0;
};

// Queues task for thread_id; callable from any thread. Tasks for one thread
// run first in first out. Answers false when that thread does not exist in
// this process (then the task is dropped unrun).
bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task);
// As CefPostTask, after at least delay_ms milliseconds.
bool CefPostDelayedTask(CefThreadId thread_id, CefRefPtr<CefTask> task, int64_t delay_ms);
// True on the thread that thread_id names.
bool CefCurrentlyOn(CefThreadId thread_id);

#define CEF_REQUIRE_RENDERER_THREAD() (void)0

#endif  // INCLUDE_CEF_TASK_H_
