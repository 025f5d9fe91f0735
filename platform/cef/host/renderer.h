#ifndef PLATFORM_CEF_HOST_RENDERER_H_
#define PLATFORM_CEF_HOST_RENDERER_H_

#include <cstdint>
#include <map>
#include <string>

#include <jsc/jsc.h>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"
#include "include/cef_v8.h"
#include "platform/cef/host/renderer_host.h"

namespace cef_host {

class BrowserImpl;
class FrameImpl;

// The renderer process's browsers, frames and contexts, and delivery of their
// lifecycle to the application's CefRenderProcessHandler. Shared by every
// host; one per process. The constructing thread becomes the renderer thread
// and every member must be called there.
class Renderer {
 public:
  explicit Renderer(RendererHost* host);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  static Renderer* Get();

  // Destroys every browser (delivering their callbacks), runs the tasks still
  // queued and detaches from the host; later posts fail. Hosts call it while
  // they can still serve the callbacks; the destructor calls it too.
  void Shutdown();

  // Delivers OnRenderThreadCreated(extra_info) and OnWebKitInitialized.
  void Start(CefRefPtr<CefApp> app, CefRefPtr<CefListValue> extra_info);
  CefRefPtr<CefApp> app() const { return app_; }

  // A browser with its main frame (ids 0 pick the next free ones); then
  // delivers OnBrowserCreated. An existing id answers that browser.
  CefRefPtr<CefBrowser> CreateBrowser(int browser_id,
                                      bool is_popup,
                                      int64_t main_frame_id,
                                      const std::string& url);
  // Releases the browser's frames and delivers OnBrowserDestroyed.
  void DestroyBrowser(int browser_id);
  CefRefPtr<CefBrowser> GetBrowser(int browser_id);

  // A child frame of parent_id (0: the main frame, made by CreateBrowser).
  // frame_id 0 picks the next free id; an existing id answers that frame.
  CefRefPtr<CefFrame> CreateFrame(int browser_id,
                                  int64_t frame_id,
                                  int64_t parent_id,
                                  const std::string& name,
                                  const std::string& url);
  CefRefPtr<CefFrame> GetFrame(int64_t frame_id);
  void SetFrameURL(int64_t frame_id, const std::string& url);
  // Releases its context; the frame becomes invalid.
  void DestroyFrame(int64_t frame_id);

  // A new document's script context in the frame: releases the previous one
  // first (OnContextReleased), then delivers OnContextCreated.
  CefRefPtr<CefV8Context> CreateContext(int64_t frame_id, JSCContext* js_context);
  // Delivers OnContextReleased and invalidates the context and its values.
  void ReleaseContext(int64_t frame_id);

  // Answers whether the handler proceeds (true) or cancels the navigation.
  bool BeforeNavigation(int64_t frame_id,
                        CefRefPtr<CefRequest> request,
                        cef_navigation_type_t type,
                        bool is_redirect);
  // A message from source_process to the renderer's handler; answers handled.
  bool DeliverProcessMessage(int browser_id,
                             CefProcessId source_process,
                             CefRefPtr<CefProcessMessage> message);
  // The handler gets the exception with the frames of its own stack.
  void ReportUncaughtException(int64_t frame_id, CefRefPtr<CefV8Exception> exception);

  RendererHost* host() const { return host_; }

 private:
  CefRefPtr<CefRenderProcessHandler> handler() const;
  FrameImpl* FindFrame(int64_t frame_id);
  CefRefPtr<CefFrame> AddFrame(BrowserImpl* browser,
                               int64_t frame_id,
                               int64_t parent_id,
                               const std::string& name,
                               const std::string& url);
  BrowserImpl* FindBrowser(int browser_id);

  RendererHost* host_;
  CefRefPtr<CefApp> app_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;
  std::map<int64_t, CefRefPtr<FrameImpl>> frames_;
  int next_browser_id_ = 1;
  int64_t next_frame_id_ = 1;
  bool shut_down_ = false;
};

}  // namespace cef_host

#endif  // PLATFORM_CEF_HOST_RENDERER_H_
