/*
 * Owns the maps of browsers and frames by id and turns host events into handler callbacks. The
 * host constructs a Renderer, calls Start with the application, then creates browsers, frames and
 * contexts. Teardown runs the other way: contexts are released first, then frames, then the
 * browser, so that each callback still sees valid objects. Methods hold a counted reference to
 * what they destroy, because erasing it from the maps may drop the last other one.
 */
#include "platform/cef/host/renderer.h"

#include <vector>

#include "platform/cef/host/browser_impl.h"
#include "platform/cef/host/frame_impl.h"
#include "platform/cef/src/renderer_thread.h"
#include "platform/cef/src/v8_impl.h"

namespace cef_host {
namespace {

// Set by the constructor and cleared by Shutdown, so Get answers null outside that span.
Renderer* g_renderer = nullptr;

// Frames of an uncaught exception's own stack handed to the handler.
constexpr int kUncaughtStackFrames = 10;

}  // namespace

Renderer::Renderer(RendererHost* host) : host_(host) {
  g_renderer = this;
  cef_internal::AttachRendererHost(host);
}

Renderer::~Renderer() {
  Shutdown();
}

void Renderer::Shutdown() {
  // Makes the destructor's call harmless after a host has already shut the renderer down.
  if (shut_down_)
    return;
  shut_down_ = true;
  // The ids are copied first because DestroyBrowser erases from browsers_, which would invalidate
  // the iterator of a loop over the map.
  std::vector<int> ids;
  for (const auto& entry : browsers_)
    ids.push_back(entry.first);
  for (int id : ids)
    DestroyBrowser(id);
  // Runs while the application and host are still attached, so tasks queued by the destruction
  // callbacks can use both.
  RunRendererTasks();
  app_ = nullptr;
  cef_internal::DetachRendererHost();
  g_renderer = nullptr;
}

Renderer* Renderer::Get() {
  return g_renderer;
}

CefRefPtr<CefRenderProcessHandler> Renderer::handler() const {
  return app_ ? app_->GetRenderProcessHandler() : nullptr;
}

FrameImpl* Renderer::FindFrame(int64_t frame_id) {
  auto it = frames_.find(frame_id);
  return it == frames_.end() ? nullptr : it->second.get();
}

BrowserImpl* Renderer::FindBrowser(int browser_id) {
  auto it = browsers_.find(browser_id);
  return it == browsers_.end() ? nullptr : it->second.get();
}

void Renderer::Start(CefRefPtr<CefApp> app, CefRefPtr<CefListValue> extra_info) {
  // Must be stored before handler() is called, which reads it.
  app_ = app;
  CefRefPtr<CefRenderProcessHandler> h = handler();
  if (!h)
    return;
  h->OnRenderThreadCreated(extra_info ? extra_info : CefListValue::Create());
  h->OnWebKitInitialized();
}

CefRefPtr<CefBrowser> Renderer::CreateBrowser(int browser_id,
                                              bool is_popup,
                                              int64_t main_frame_id,
                                              const std::string& url) {
  if (browser_id == 0) {
    // Skips ids that were given explicitly. With 1 and 2 taken and the counter at 1, the new
    // browser gets 3 and the counter moves to 4.
    while (FindBrowser(next_browser_id_))
      ++next_browser_id_;
    browser_id = next_browser_id_++;
  }
  // An existing browser is returned as it is: the other arguments are ignored and OnBrowserCreated
  // is not delivered again.
  if (BrowserImpl* existing = FindBrowser(browser_id))
    return existing;
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(this, browser_id, is_popup);
  browsers_[browser_id] = browser;
  // The main frame is added before the callback, so the handler can already find it through the
  // browser.
  AddFrame(browser.get(), main_frame_id, 0, std::string(), url);
  if (CefRefPtr<CefRenderProcessHandler> h = handler())
    h->OnBrowserCreated(browser.get());
  return browser.get();
}

void Renderer::DestroyBrowser(int browser_id) {
  CefRefPtr<BrowserImpl> browser = FindBrowser(browser_id);
  if (!browser)
    return;
  std::vector<int64_t> frame_ids;
  browser->GetFrameIdentifiers(frame_ids);
  // Children before their parents, so every release still finds its browser.
  for (auto it = frame_ids.rbegin(); it != frame_ids.rend(); ++it)
    DestroyFrame(*it);
  // The frames are gone by now, but the browser still answers as valid during this callback.
  if (CefRefPtr<CefRenderProcessHandler> h = handler())
    h->OnBrowserDestroyed(browser.get());
  browser->Invalidate();
  browsers_.erase(browser_id);
}

CefRefPtr<CefBrowser> Renderer::GetBrowser(int browser_id) {
  return FindBrowser(browser_id);
}

CefRefPtr<CefFrame> Renderer::CreateFrame(int browser_id,
                                          int64_t frame_id,
                                          int64_t parent_id,
                                          const std::string& name,
                                          const std::string& url) {
  BrowserImpl* browser = FindBrowser(browser_id);
  if (!browser)
    return nullptr;
  // Parent 0 returns the main frame and ignores the id, name and URL given.
  if (parent_id == 0)
    return browser->GetMainFrame();
  FrameImpl* parent = FindFrame(parent_id);
  // A parent from another browser is refused, which keeps each frame tree within one browser.
  if (!parent || parent->GetBrowser().get() != browser)
    return nullptr;
  return AddFrame(browser, frame_id, parent_id, name, url);
}

CefRefPtr<CefFrame> Renderer::AddFrame(BrowserImpl* browser,
                                       int64_t frame_id,
                                       int64_t parent_id,
                                       const std::string& name,
                                       const std::string& url) {
  if (frame_id == 0) {
    while (FindFrame(next_frame_id_))
      ++next_frame_id_;
    frame_id = next_frame_id_++;
  }
  if (FrameImpl* existing = FindFrame(frame_id))
    return existing;
  CefRefPtr<FrameImpl> frame = new FrameImpl(this, browser, frame_id, parent_id, name, url);
  // A frame is held both here and in its browser's list; DestroyFrame has to remove it from both.
  frames_[frame_id] = frame;
  browser->AddFrame(frame);
  return frame.get();
}

CefRefPtr<CefFrame> Renderer::GetFrame(int64_t frame_id) {
  return FindFrame(frame_id);
}

void Renderer::SetFrameURL(int64_t frame_id, const std::string& url) {
  if (FrameImpl* frame = FindFrame(frame_id))
    frame->set_url(url);
}

// Destroys the whole subtree, deepest frames first. If frame 1 has child 2 and 2 has child 3, the
// contexts are released in the order 3, 2, 1. An id already destroyed is ignored, so
// DestroyBrowser may pass ids that this recursion has dealt with.
void Renderer::DestroyFrame(int64_t frame_id) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  if (!frame)
    return;
  // Collected before recursing, since each recursive call erases from frames_.
  std::vector<int64_t> children;
  for (const auto& entry : frames_) {
    if (entry.second->parent_id() == frame_id)
      children.push_back(entry.first);
  }
  for (int64_t child : children)
    DestroyFrame(child);
  // Comes before the frame is invalidated, because OnContextReleased is given the frame's browser,
  // which Invalidate clears.
  ReleaseContext(frame_id);
  if (CefRefPtr<CefBrowser> browser = frame->GetBrowser())
    static_cast<BrowserImpl*>(browser.get())->RemoveFrame(frame_id);
  frame->Invalidate();
  frames_.erase(frame_id);
}

CefRefPtr<CefV8Context> Renderer::CreateContext(int64_t frame_id, JSCContext* js_context) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  if (!frame || !js_context)
    return nullptr;
  ReleaseContext(frame_id);
  CefRefPtr<CefBrowser> browser = frame->GetBrowser();
  CefRefPtr<cef_internal::V8ContextImpl> context =
      new cef_internal::V8ContextImpl(js_context, browser, frame.get());
  // Set before the callback, so that GetV8Context on the frame already returns the new context
  // inside OnContextCreated.
  frame->set_context(context.get());
  if (CefRefPtr<CefRenderProcessHandler> h = handler()) {
    cef_internal::ContextScope scope(context.get());
    h->OnContextCreated(browser, frame.get(), context.get());
  }
  return context.get();
}

void Renderer::ReleaseContext(int64_t frame_id) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  if (!frame || !frame->context())
    return;
  // This reference keeps the context alive after the frame drops its own below.
  CefRefPtr<cef_internal::V8ContextImpl> context = frame->context();
  if (CefRefPtr<CefRenderProcessHandler> h = handler()) {
    cef_internal::ContextScope scope(context.get());
    h->OnContextReleased(frame->GetBrowser(), frame.get(), context.get());
  }
  // Follows the callback, so the handler can still use the context and its values while it cleans
  // up.
  context->Invalidate();
  frame->set_context(nullptr);
}

bool Renderer::BeforeNavigation(int64_t frame_id,
                                CefRefPtr<CefRequest> request,
                                cef_navigation_type_t type,
                                bool is_redirect) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  CefRefPtr<CefRenderProcessHandler> h = handler();
  if (!frame || !h)
    return true;
  // The handler returns true to cancel, the reverse of this method's answer. With no handler or an
  // unknown frame, navigation proceeds.
  return !h->OnBeforeNavigation(frame->GetBrowser(), frame.get(), request, type, is_redirect);
}

bool Renderer::DeliverProcessMessage(int browser_id,
                                     CefProcessId source_process,
                                     CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<BrowserImpl> browser = FindBrowser(browser_id);
  CefRefPtr<CefRenderProcessHandler> h = handler();
  // False here means not handled, the same answer as a handler that declines the message.
  if (!browser || !h || !message)
    return false;
  return h->OnProcessMessageReceived(browser.get(), source_process, message);
}

void Renderer::ReportUncaughtException(int64_t frame_id, CefRefPtr<CefV8Exception> exception) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  CefRefPtr<CefRenderProcessHandler> h = handler();
  if (!frame || !h || !exception)
    return;
  // The context passed may be null if it was released before the report.
  h->OnUncaughtException(frame->GetBrowser(), frame.get(), frame->GetV8Context(), exception,
                         cef_internal::StackTraceOf(exception, kUncaughtStackFrames));
}

}  // namespace cef_host
