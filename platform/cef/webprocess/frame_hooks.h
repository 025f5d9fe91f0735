#ifndef PLATFORM_CEF_WEBPROCESS_FRAME_HOOKS_H_
#define PLATFORM_CEF_WEBPROCESS_FRAME_HOOKS_H_

#include <jsc/jsc.h>

#include <functional>
#include <string>

namespace cef_webprocess {

// What a document reports about itself through its injected listeners.
enum class FrameEvent {
  kHidden,  // pagehide: the document is being unloaded, cached or removed
  kShown,   // pageshow of a document restored from the page cache
  kError,   // an uncaught script error; detail holds its message, stack the
            // engine's stack text of the error (empty when it has none)
};

// Called on the renderer thread with the document's own context current.
using FrameEventSink = std::function<void(JSCContext* document,
                                          FrameEvent event,
                                          const std::string& detail,
                                          const std::string& stack)>;

// Adds the document's pagehide, pageshow and error listeners before any page
// script runs. The page cannot reach the sink: it is only captured by the
// listeners, which pass on only the engine's own (trusted) pagehide and
// pageshow.
void InstallFrameHooks(JSCContext* document, FrameEventSink sink);

}  // namespace cef_webprocess

#endif  // PLATFORM_CEF_WEBPROCESS_FRAME_HOOKS_H_
