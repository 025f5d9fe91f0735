/*
 * Turns wake requests into GLib sources that run renderer tasks on the thread iterating context_.
 * Request attaches an idle or timeout source, its callback clears the slot and calls Run, and Run
 * requests the next wake. mutex_ guards both slots.
 */
#include "platform/cef/webprocess/renderer_wake.h"

#include "platform/cef/host/renderer_host.h"

namespace cef_webprocess {

RendererWake::RendererWake(GMainContext* context) : context_(g_main_context_ref(context)) {}

RendererWake::~RendererWake() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (GSource* source : {idle_, timer_}) {
    if (source) {
      g_source_destroy(source);
      g_source_unref(source);
    }
  }
  g_main_context_unref(context_);
}

// The creation reference stays with the slot beside the context's own, so dropping a source early
// takes both a destroy and an unref.
GSource* RendererWake::Attach(GSource* source, GSourceFunc function) {
  g_source_set_callback(source, function, this, nullptr);
  g_source_attach(source, context_);
  return source;
}

void RendererWake::Request(int64_t delay_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (delay_ms <= 0) {
    if (!idle_)
      idle_ = Attach(g_idle_source_new(), &RendererWake::OnIdle);
    return;
  }
  const gint64 due = g_get_monotonic_time() + delay_ms * 1000;
  // The earlier timer wins: with one due in 100 ms, a request for 300 is dropped and one for 50
  // replaces it.
  if (timer_ && timer_due_ <= due)
    return;
  if (timer_) {
    g_source_destroy(timer_);
    g_source_unref(timer_);
  }
  timer_due_ = due;
  timer_ = Attach(g_timeout_source_new(static_cast<guint>(delay_ms)), &RendererWake::OnTimeout);
}

gboolean RendererWake::OnIdle(gpointer self) {
  auto* wake = static_cast<RendererWake*>(self);
  {
    std::lock_guard<std::mutex> lock(wake->mutex_);
    // The slot is emptied and the lock released before Run, because tasks may call Request, which
    // takes the same mutex and must be able to attach a new source.
    g_source_unref(wake->idle_);
    wake->idle_ = nullptr;
  }
  wake->Run();
  return G_SOURCE_REMOVE;
}

gboolean RendererWake::OnTimeout(gpointer self) {
  auto* wake = static_cast<RendererWake*>(self);
  {
    std::lock_guard<std::mutex> lock(wake->mutex_);
    g_source_unref(wake->timer_);
    wake->timer_ = nullptr;
  }
  wake->Run();
  return G_SOURCE_REMOVE;
}

// The queue wakes only on its first post, so whatever is still waiting after
// a run must be rescheduled here.
void RendererWake::Run() {
  cef_host::RunRendererTasks();
  const int64_t next = cef_host::NextRendererTaskDelay();
  if (next >= 0)
    Request(next);
}

}  // namespace cef_webprocess
