#ifndef PLATFORM_CEF_WEBPROCESS_RENDERER_WAKE_H_
#define PLATFORM_CEF_WEBPROCESS_RENDERER_WAKE_H_

#include <glib.h>

#include <cstdint>
#include <mutex>

namespace cef_webprocess {

// Runs the layer's renderer tasks from a GLib main context: one idle source
// for tasks due now, one timeout source for the earliest delayed task.
// Request may be called from any thread, with the task queue locked.
class RendererWake {
 public:
  explicit RendererWake(GMainContext* context);
  ~RendererWake();
  RendererWake(const RendererWake&) = delete;
  RendererWake& operator=(const RendererWake&) = delete;

  void Request(int64_t delay_ms);

 private:
  static gboolean OnIdle(gpointer self);
  static gboolean OnTimeout(gpointer self);
  void Run();
  GSource* Attach(GSource* source, GSourceFunc function);

  GMainContext* context_;
  std::mutex mutex_;
  GSource* idle_ = nullptr;
  GSource* timer_ = nullptr;
  gint64 timer_due_ = 0;
};

}  // namespace cef_webprocess

#endif  // PLATFORM_CEF_WEBPROCESS_RENDERER_WAKE_H_
