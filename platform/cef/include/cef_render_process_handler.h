/*
 * Defines the hooks through which an application follows a renderer process: start-up, browser and
 * script context lifetimes, navigation, script errors, focus and messages from other processes. An
 * application returns its implementation from CefApp::GetRenderProcessHandler and overrides only
 * what it needs. Most hooks just notify, while the two that return bool let the answer decide what
 * happens next.
 */
#ifndef INCLUDE_CEF_RENDER_PROCESS_HANDLER_H_
#define INCLUDE_CEF_RENDER_PROCESS_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_dom.h"
#include "include/cef_frame.h"
#include "include/cef_load_handler.h"
#include "include/cef_process_message.h"
#include "include/cef_request.h"
#include "include/cef_v8.h"
#include "include/cef_values.h"

// Renderer-process callbacks, all on the renderer thread. Defaults do nothing.
class CefRenderProcessHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_navigation_type_t NavigationType;

  // extra_info: the start-up list the browser process gave this renderer.
  virtual void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {}
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) {}
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {}
  // With the default null there is no object to receive load notifications.
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  // Answer true to cancel the navigation.
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request,
                                  NavigationType navigation_type,
                                  bool is_redirect) {
    // False lets the navigation go on, so a handler that does not override this blocks nothing.
    return false;
  }
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) {}
  // A released context answers false to IsValid and its other operations fail, so references kept
  // since OnContextCreated should be dropped here.
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) {}
  // Also receives exceptions thrown by code run through CefFrame::ExecuteJavaScript, which itself
  // returns nothing to its caller.
  virtual void OnUncaughtException(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefV8Context> context,
                                   CefRefPtr<CefV8Exception> exception,
                                   CefRefPtr<CefV8StackTrace> stack_trace) {}
  // Check node before use, because it arrives as null.
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefDOMNode> node) {}
  // Answer true when handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                        CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) {
    // False reports the message as not handled.
    return false;
  }
};

#endif  // INCLUDE_CEF_RENDER_PROCESS_HANDLER_H_
