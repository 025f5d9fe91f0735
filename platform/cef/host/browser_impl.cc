/*
 * Holds one browser's frame list and answers frame lookups by walking it in the order frames were
 * added. Loads, stops and messages go to the renderer's host under the browser's id. The Renderer
 * fills and empties the list as it creates and destroys frames, and calls Invalidate last; from
 * then on host requests are dropped and lookups find nothing.
 */
#include "platform/cef/host/browser_impl.h"

#include <algorithm>

#include "platform/cef/host/renderer.h"

namespace cef_host {

BrowserImpl::BrowserImpl(Renderer* renderer, int id, bool is_popup)
    : renderer_(renderer), id_(id), is_popup_(is_popup) {}

void BrowserImpl::AddFrame(CefRefPtr<FrameImpl> frame) {
  frames_.push_back(frame);
}

// Drops this list's reference only; an id that is not in the list changes nothing.
void BrowserImpl::RemoveFrame(int64_t frame_id) {
  frames_.erase(std::remove_if(frames_.begin(), frames_.end(),
                               [frame_id](const CefRefPtr<FrameImpl>& frame) {
                                 return frame->GetIdentifier() == frame_id;
                               }),
                frames_.end());
}

void BrowserImpl::Invalidate() {
  valid_ = false;
  frames_.clear();
}

// True only while the main frame has a valid script context, so it turns false between the release
// of one document's context and the creation of the next.
bool BrowserImpl::HasDocument() {
  CefRefPtr<CefFrame> main = GetMainFrame();
  return main && main->GetV8Context();
}

void BrowserImpl::Reload() {
  if (valid_)
    renderer_->host()->Reload(id_, false);
}

void BrowserImpl::ReloadIgnoreCache() {
  if (valid_)
    renderer_->host()->Reload(id_, true);
}

void BrowserImpl::StopLoad() {
  if (valid_)
    renderer_->host()->StopLoad(id_);
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() {
  for (const auto& frame : frames_) {
    if (frame->IsMain())
      return frame.get();
  }
  return nullptr;
}

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64_t identifier) {
  for (const auto& frame : frames_) {
    if (frame->GetIdentifier() == identifier)
      return frame.get();
  }
  return nullptr;
}

// Names need not be unique: the frame added first wins.
CefRefPtr<CefFrame> BrowserImpl::GetFrame(const CefString& name) {
  for (const auto& frame : frames_) {
    if (frame->GetName() == name)
      return frame.get();
  }
  return nullptr;
}

void BrowserImpl::GetFrameIdentifiers(std::vector<int64_t>& identifiers) {
  identifiers.clear();
  for (const auto& frame : frames_)
    identifiers.push_back(frame->GetIdentifier());
}

bool BrowserImpl::SendProcessMessage(CefProcessId target_process,
                                     CefRefPtr<CefProcessMessage> message) {
  if (!valid_ || !message)
    return false;
  // Without a main frame the message carries frame id 0, which Renderer never assigns to a frame,
  // since it treats 0 as a request for a new id.
  CefRefPtr<CefFrame> main = GetMainFrame();
  return renderer_->host()->SendProcessMessage(id_, main ? main->GetIdentifier() : 0,
                                               target_process, message);
}

}  // namespace cef_host
