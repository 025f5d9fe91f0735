#ifndef PLATFORM_CEF_SRC_RENDERER_THREAD_H_
#define PLATFORM_CEF_SRC_RENDERER_THREAD_H_

#include <cstdint>
#include <functional>

#include "platform/cef/host/renderer_host.h"

namespace cef_internal {

// The calling thread becomes the renderer thread, woken through host.
void AttachRendererHost(cef_host::RendererHost* host);
// Later posts fail; queued tasks are dropped.
void DetachRendererHost();
cef_host::RendererHost* CurrentRendererHost();
bool OnRendererThread();

// False when no renderer thread exists (the closure is then dropped).
bool PostRendererClosure(std::function<void()> closure, int64_t delay_ms);
// Runs release on the renderer thread: now when already there or when no
// renderer thread exists, else later.
void ReleaseOnRendererThread(std::function<void()> release);

}  // namespace cef_internal

#endif  // PLATFORM_CEF_SRC_RENDERER_THREAD_H_
