#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "include/cef_task.h"
#include "platform/cef/src/renderer_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Queue {
  std::mutex mutex;
  cef_host::RendererHost* host = nullptr;
  // Read without the lock: value releases ask on every destruction.
  std::atomic<std::thread::id> thread{std::thread::id()};
  std::deque<std::function<void()>> ready;
  // Keyed by due time; equal times keep posting order.
  std::multimap<Clock::time_point, std::function<void()>> delayed;
};

Queue& TheQueue() {
  static auto* queue = new Queue();
  return *queue;
}

// Moves delayed tasks that are due to the ready queue. Caller holds the lock.
void PromoteDue(Queue& q) {
  const auto now = Clock::now();
  while (!q.delayed.empty() && q.delayed.begin()->first <= now) {
    q.ready.push_back(std::move(q.delayed.begin()->second));
    q.delayed.erase(q.delayed.begin());
  }
}

}  // namespace

namespace cef_internal {

void AttachRendererHost(cef_host::RendererHost* host) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.host = host;
  q.thread = std::this_thread::get_id();
}

void DetachRendererHost() {
  Queue& q = TheQueue();
  std::deque<std::function<void()>> ready;
  std::multimap<Clock::time_point, std::function<void()>> delayed;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.host = nullptr;
    q.thread = std::thread::id();
    ready.swap(q.ready);
    delayed.swap(q.delayed);
  }
  // Dropped tasks are destroyed outside the lock: their captures may post.
}

cef_host::RendererHost* CurrentRendererHost() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.host;
}

bool OnRendererThread() {
  return TheQueue().thread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool PostRendererClosure(std::function<void()> closure, int64_t delay_ms) {
  Queue& q = TheQueue();
  cef_host::RendererHost* wake = nullptr;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.host)
      return false;
    if (delay_ms > 0) {
      q.delayed.emplace(Clock::now() + std::chrono::milliseconds(delay_ms), std::move(closure));
      wake = q.host;
    } else {
      if (q.ready.empty())
        wake = q.host;
      q.ready.push_back(std::move(closure));
    }
    // Waking under the lock keeps the host alive: detaching takes the lock.
    if (wake)
      wake->WakeRendererThread(delay_ms > 0 ? delay_ms : 0);
  }
  return true;
}

void ReleaseOnRendererThread(std::function<void()> release) {
  if (OnRendererThread() || !PostRendererClosure(release, 0))
    release();
}

}  // namespace cef_internal

namespace cef_host {

void RunRendererTasks() {
  Queue& q = TheQueue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    PromoteDue(q);
    batch.swap(q.ready);
  }
  // Tasks posted while this batch runs wait for the next wake, so a task that
  // reposts itself cannot starve the host's loop.
  for (auto& task : batch)
    task();
}

int64_t NextRendererTaskDelay() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (!q.ready.empty())
    return 0;
  if (q.delayed.empty())
    return -1;
  const auto left = q.delayed.begin()->first - Clock::now();
  return std::max<int64_t>(0,
                           std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1);
}

}  // namespace cef_host

bool CefCurrentlyOn(CefThreadId thread_id) {
  return thread_id == TID_RENDERER && cef_internal::OnRendererThread();
}

bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task) {
  return CefPostDelayedTask(thread_id, task, 0);
}

bool CefPostDelayedTask(CefThreadId thread_id, CefRefPtr<CefTask> task, int64_t delay_ms) {
  if (thread_id != TID_RENDERER || !task)
    return false;
  return cef_internal::PostRendererClosure([task]() { task->Execute(); }, delay_ms);
}
