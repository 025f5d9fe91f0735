#ifndef INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
#define INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_

#include "include/cef_base.h"

// Browser-process callbacks; none are delivered in a renderer.
class CefBrowserProcessHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnContextInitialized() {}
};

#endif  // INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
