/*
 * Describes a request by URL, method and headers, and is what OnBeforeNavigation receives to judge
 * a navigation.
 */
#ifndef INCLUDE_CEF_REQUEST_H_
#define INCLUDE_CEF_REQUEST_H_

#include <map>

#include "include/cef_base.h"

// A navigation or resource request.
class CefRequest : public virtual CefBaseRefCounted {
 public:
  // A multimap keeps repeated header names, so two entries under one name both survive.
  typedef std::multimap<CefString, CefString> HeaderMap;

  static CefRefPtr<CefRequest> Create();

  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
  virtual void GetHeaderMap(HeaderMap& headers) = 0;
  virtual void SetHeaderMap(const HeaderMap& headers) = 0;
};

#endif  // INCLUDE_CEF_REQUEST_H_
