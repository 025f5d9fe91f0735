/*
 * Lets a closure be posted to a thread directly, at once or after delay_ms milliseconds, by
 * wrapping it in a task.
 */
#ifndef INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
#define INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_

#include "include/base/cef_callback.h"
#include "include/cef_task.h"

// A task that runs closure once.
CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure);

bool CefPostTask(CefThreadId thread_id, base::OnceClosure closure);
bool CefPostDelayedTask(CefThreadId thread_id, base::OnceClosure closure, int64_t delay_ms);

#endif  // INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
