#ifndef PLATFORM_CEF_HOST_RENDERER_HOST_H_
#define PLATFORM_CEF_HOST_RENDERER_HOST_H_

#include <cstdint>
#include <functional>
#include <string>

#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_process_message.h"

namespace cef_host {

// What a concrete renderer host (the web process, or the standalone test host)
// supplies to the layer. The layer calls these on the renderer thread, except
// WakeRendererThread, which any thread may call.
class RendererHost {
 public:
  virtual ~RendererHost() = default;

  // Renderer tasks are due after delay_ms (0: now); the host must call
  // cef_host::RunRendererTasks() on the renderer thread then, never from
  // within this call (the task queue is locked during it).
  virtual void WakeRendererThread(int64_t delay_ms) = 0;
  // Carries a message from the renderer to target_process.
  virtual bool SendProcessMessage(int browser_id,
                                  int64_t frame_id,
                                  CefProcessId target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
  virtual void Reload(int browser_id, bool ignore_cache) = 0;
  virtual void StopLoad(int browser_id) = 0;
  virtual void LoadURL(int64_t frame_id, const std::string& url) = 0;
};

// Runs every renderer task that is due, in posting order. Renderer thread only.
void RunRendererTasks();
// Milliseconds until the next delayed task, -1 when none is waiting, 0 when a
// task is due now.
int64_t NextRendererTaskDelay();

// Runs a child process for CefExecuteProcess: the host's entry for a command
// line with a "type" switch. Answers the process's exit code.
using ProcessRunner = std::function<
    int(const CefMainArgs& args, CefRefPtr<CefCommandLine> command_line, CefRefPtr<CefApp> app)>;
// Installs runner for this process; an empty one removes it.
void SetProcessRunner(ProcessRunner runner);

}  // namespace cef_host

#endif  // PLATFORM_CEF_HOST_RENDERER_HOST_H_
