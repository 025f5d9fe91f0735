/*
 * Declares the browser object that Renderer creates for each browser id and hands to the handler's
 * callbacks. Its frames are added and removed by Renderer alone, and callers holding a reference
 * past its destruction get an object that answers as invalid.
 */
#ifndef PLATFORM_CEF_HOST_BROWSER_IMPL_H_
#define PLATFORM_CEF_HOST_BROWSER_IMPL_H_

#include <vector>

#include "include/cef_browser.h"
#include "platform/cef/host/frame_impl.h"

namespace cef_host {

class Renderer;

// A browser of the renderer process; its frames and messages go through the
// Renderer and its host.
class BrowserImpl : public CefBrowser {
 public:
  BrowserImpl(Renderer* renderer, int id, bool is_popup);

  void AddFrame(CefRefPtr<FrameImpl> frame);
  void RemoveFrame(int64_t frame_id);
  // The live list, not a copy: creating or destroying a frame invalidates iterators into it.
  const std::vector<CefRefPtr<FrameImpl>>& frames() const { return frames_; }
  // Final: nothing sets valid_ back to true.
  void Invalidate();

  bool IsValid() override { return valid_; }
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return is_popup_; }
  bool HasDocument() override;
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  // Focus is not tracked, so the main frame stands in for it.
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64_t identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return frames_.size(); }
  void GetFrameIdentifiers(std::vector<int64_t>& identifiers) override;
  bool SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  // Not owned; used by each request to the host while valid_ is true.
  Renderer* renderer_;
  const int id_;
  const bool is_popup_;
  bool valid_ = true;
  std::vector<CefRefPtr<FrameImpl>> frames_;
  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace cef_host

#endif  // PLATFORM_CEF_HOST_BROWSER_IMPL_H_
