#ifndef SRC_COMMON_MEDIA_VINTREL_FRAME_BUFFERS_H_
#define SRC_COMMON_MEDIA_VINTREL_FRAME_BUFFERS_H_

#include <cstddef>

#include "include/cef_v8.h"

// Page ArrayBuffers made ahead on the renderer thread for a core's video
// frames, so that the library's thread copies a frame straight into the
// buffer that the page then receives, instead of into a heap copy that the
// renderer thread copies once more. A buffer taken out is its taker's alone:
// no script has seen it, and none does until the taker hands it over.
struct PageFrameBuffer {
  CefRefPtr<CefV8Context> context;  // where it was made
  CefRefPtr<CefV8Value> buffer;
  void* bytes = nullptr;

  explicit operator bool() const { return bytes != nullptr; }
};

// Any thread: one of the core's buffers of `length` bytes; empty when none
// is ready (the caller then copies the frame as before).
PageFrameBuffer TakeFrameBuffer(int core, size_t length);

// Renderer thread, after a frame of `length` bytes reached the core's page
// function in `context`: makes buffers for the next frames there, so that a
// few are ready. Buffers of another length or context are let go.
void RefillFrameBuffers(int core, CefRefPtr<CefV8Context> context, size_t length);

// Renderer thread: lets the core's buffers go.
void DropFrameBuffers(int core);

#endif  // SRC_COMMON_MEDIA_VINTREL_FRAME_BUFFERS_H_
