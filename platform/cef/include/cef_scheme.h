#ifndef INCLUDE_CEF_SCHEME_H_
#define INCLUDE_CEF_SCHEME_H_

#include "include/cef_base.h"

// Custom schemes are not supported; registration always answers false.
class CefSchemeRegistrar {
 public:
  virtual ~CefSchemeRegistrar() = default;
  virtual bool AddCustomScheme(const CefString& scheme_name, int options) { return false; }
};

#endif  // INCLUDE_CEF_SCHEME_H_
