#ifndef PLATFORM_WEBHOST_BROWSER_CONTEXT_H_
#define PLATFORM_WEBHOST_BROWSER_CONTEXT_H_

#include <webkit2/webkit2.h>

#include <set>
#include <string>

class CefSimplehandler;

namespace webhost {

// The engine state shared by every browser: one web context over the
// browser's data folder, its cookie store, and the live handlers. GUI thread
// only.
class BrowserContext {
 public:
  static BrowserContext* Get();

  // Creates the web context; false when the data folder cannot be made.
  bool Start();
  void Stop();
  bool started() const { return web_context_ != nullptr; }

  WebKitWebContext* web_context() const { return web_context_; }
  WebKitWebsiteDataManager* data_manager() const { return data_manager_; }
  WebKitCookieManager* cookie_manager() const;

  // The vendor that new renderer processes start with.
  void SetFaceVendor(const std::string& vendor);

  void AddHandler(CefSimplehandler* handler);
  void RemoveHandler(CefSimplehandler* handler);
  bool IsLiveHandler(const void* handler) const;
  const std::set<CefSimplehandler*>& handlers() const { return handlers_; }

 private:
  static void OnInitializeWebExtensions(WebKitWebContext* context, gpointer self);

  WebKitWebContext* web_context_ = nullptr;
  WebKitWebsiteDataManager* data_manager_ = nullptr;
  std::string face_vendor_;
  std::set<CefSimplehandler*> handlers_;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_BROWSER_CONTEXT_H_
