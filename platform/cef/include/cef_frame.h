#ifndef INCLUDE_CEF_FRAME_H_
#define INCLUDE_CEF_FRAME_H_

#include <cstdint>

#include "include/cef_base.h"
#include "include/cef_process_message.h"

class CefBrowser;
class CefV8Context;

// A document frame of a browser. Implemented by the renderer host.
class CefFrame : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  // 64-bit, unique within the renderer process.
  virtual int64_t GetIdentifier() = 0;
  virtual CefString GetName() = 0;
  virtual CefString GetURL() = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // The frame's current script context; null when it has none.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
  // Runs code in the frame's context; exceptions go to the uncaught-exception
  // callback.
  virtual void ExecuteJavaScript(const CefString& code,
                                 const CefString& script_url,
                                 int start_line) = 0;
  virtual void LoadURL(const CefString& url) = 0;
  virtual bool SendProcessMessage(CefProcessId target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

#endif  // INCLUDE_CEF_FRAME_H_
