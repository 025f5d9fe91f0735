#ifndef INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
#define INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_

#include "include/cef_base.h"

// Localized-string and resource overrides; never consulted here.
class CefResourceBundleHandler : public virtual CefBaseRefCounted {
 public:
  virtual bool GetLocalizedString(int string_id, CefString& string) { return false; }
};

#endif  // INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
