/*
 * Lets a renderer's client follow page loading by overriding the callbacks it needs;
 * CefRenderProcessHandler::GetLoadHandler is where such an object is handed over.
 */
#ifndef INCLUDE_CEF_LOAD_HANDLER_H_
#define INCLUDE_CEF_LOAD_HANDLER_H_

#include "include/cef_base.h"

// Forward declarations suffice, since the callbacks only name these types as CefRefPtr parameters.
class CefBrowser;
class CefFrame;

// Load notifications of a renderer; every operation defaults to nothing.
class CefLoadHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                    bool is_loading,
                                    bool can_go_back,
                                    bool can_go_forward) {}
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {}
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         int http_status_code) {}
};

#endif  // INCLUDE_CEF_LOAD_HANDLER_H_
