/*
 * Implements a frame that evaluates scripts in its own context and sends loads and messages
 * through the renderer's host. Renderer sets the context for each new document and clears it on
 * release. Once Invalidate has run, scripts, loads and messages are ignored, yet id, name and URL
 * stay readable.
 */
#include "platform/cef/host/frame_impl.h"

#include "platform/cef/host/browser_impl.h"
#include "platform/cef/host/renderer.h"
#include "platform/cef/src/v8_impl.h"

namespace cef_host {

FrameImpl::FrameImpl(Renderer* renderer,
                     BrowserImpl* browser,
                     int64_t id,
                     int64_t parent_id,
                     const std::string& name,
                     const std::string& url)
    : renderer_(renderer),
      browser_(browser),
      id_(id),
      parent_id_(parent_id),
      name_(name),
      url_(url) {}

cef_internal::V8ContextImpl* FrameImpl::context() const {
  return cef_internal::V8ContextImpl::Unwrap(context_);
}

void FrameImpl::Invalidate() {
  browser_ = nullptr;
  context_ = nullptr;
}

// Null for the main frame, whose parent id is 0, and also once the parent has left the browser's
// list.
CefRefPtr<CefFrame> FrameImpl::GetParent() {
  return browser_ && parent_id_ ? browser_->GetFrame(parent_id_) : nullptr;
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() {
  return browser_;
}

// Filters out a context that was invalidated but is still held here.
CefRefPtr<CefV8Context> FrameImpl::GetV8Context() {
  return context_ && context_->IsValid() ? context_ : nullptr;
}

void FrameImpl::ExecuteJavaScript(const CefString& code,
                                  const CefString& script_url,
                                  int start_line) {
  if (!context_ || !context_->IsValid())
    return;
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  // A failed evaluation that yields no exception goes unreported, as the handler would have
  // nothing to receive.
  if (!context_->Eval(code, script_url, start_line, retval, exception) && exception)
    renderer_->ReportUncaughtException(id_, exception);
}

void FrameImpl::LoadURL(const CefString& url) {
  if (browser_)
    renderer_->host()->LoadURL(id_, url.ToString());
}

bool FrameImpl::SendProcessMessage(CefProcessId target_process,
                                   CefRefPtr<CefProcessMessage> message) {
  if (!browser_ || !message)
    return false;
  return renderer_->host()->SendProcessMessage(browser_->GetIdentifier(), id_, target_process,
                                               message);
}

}  // namespace cef_host
