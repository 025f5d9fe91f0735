/*
 * Declares the frame object shared between Renderer's id map and its browser's list. A parent id
 * of 0 marks the main frame; every other frame finds its parent by looking that id up in the
 * browser, so no frame points directly at another.
 */
#ifndef PLATFORM_CEF_HOST_FRAME_IMPL_H_
#define PLATFORM_CEF_HOST_FRAME_IMPL_H_

#include <string>

#include "include/cef_frame.h"
#include "include/cef_v8.h"

namespace cef_internal {
class V8ContextImpl;
}

namespace cef_host {

class BrowserImpl;
class Renderer;

class FrameImpl : public CefFrame {
 public:
  FrameImpl(Renderer* renderer,
            BrowserImpl* browser,
            int64_t id,
            int64_t parent_id,
            const std::string& name,
            const std::string& url);

  // Only changes the URL that GetURL reports; it starts no load.
  void set_url(const std::string& url) { url_ = url; }
  cef_internal::V8ContextImpl* context() const;
  void set_context(CefRefPtr<CefV8Context> context) { context_ = context; }
  int64_t parent_id() const { return parent_id_; }
  // Drops the browser and context; the frame answers as invalid.
  void Invalidate();

  bool IsValid() override { return browser_ != nullptr; }
  int64_t GetIdentifier() override { return id_; }
  CefString GetName() override { return name_; }
  CefString GetURL() override { return url_; }
  bool IsMain() override { return parent_id_ == 0; }
  bool IsFocused() override { return IsMain(); }
  CefRefPtr<CefFrame> GetParent() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  void LoadURL(const CefString& url) override;
  bool SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  Renderer* renderer_;
  // Uncounted on purpose of ownership: the browser holds references to its frames, so a counted
  // pointer back would form a cycle that keeps both alive. Invalidate clears it.
  BrowserImpl* browser_;
  const int64_t id_;
  const int64_t parent_id_;
  const std::string name_;
  std::string url_;
  // Null until the first CreateContext and again after each ReleaseContext.
  CefRefPtr<CefV8Context> context_;
  IMPLEMENT_REFCOUNTING(FrameImpl);
};

}  // namespace cef_host

#endif  // PLATFORM_CEF_HOST_FRAME_IMPL_H_
