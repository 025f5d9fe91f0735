/*
 * Keeps a request in memory: the URL, method and headers are stored as given, without parsing or
 * checks, and a new request is a GET with an empty URL and no headers until the setters change it.
 */
#include "include/cef_request.h"

#include <string>

namespace {

class RequestImpl : public CefRequest {
 public:
  bool IsReadOnly() override { return false; }
  CefString GetURL() override { return url_; }
  void SetURL(const CefString& url) override { url_ = url; }
  CefString GetMethod() override { return method_; }
  void SetMethod(const CefString& method) override { method_ = method; }
  void GetHeaderMap(HeaderMap& headers) override { headers = headers_; }
  void SetHeaderMap(const HeaderMap& headers) override { headers_ = headers; }

 private:
  CefString url_;
  CefString method_ = "GET";
  HeaderMap headers_;
  IMPLEMENT_REFCOUNTING(RequestImpl);
};

}  // namespace

CefRefPtr<CefRequest> CefRequest::Create() {
  return new RequestImpl();
}
