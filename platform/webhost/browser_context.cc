/*
 * Sets up and tears down the WebKit context that browsers share, with its data and cookies on
 * disk, and keeps the set of registered handlers. Start has to succeed before a view can be made
 * from the context; Stop releases it, after which Start can run again. While the context lives, a
 * signal handler gives each new web process its start-up strings.
 */
#include "platform/webhost/browser_context.h"

#include <glib/gstdio.h>

#include "include/cef_values.h"
#include "platform/cef/wire/process_message_codec.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/host_config.h"
#include "platform/webhost/host_settings.h"

namespace webhost {

BrowserContext* BrowserContext::Get() {
  // Created on the first call. The WebKit objects are released by Stop, not by the destructor.
  static BrowserContext context;
  return &context;
}

bool BrowserContext::Start() {
  // A repeated Start changes nothing and counts as success.
  if (web_context_)
    return true;
  const std::string data_folder = BrowserDataFolder();
  // Mode 0700 keeps cookies and site data from other users. A folder that already exists is no
  // error.
  if (g_mkdir_with_parents(data_folder.c_str(), 0700) != 0) {
    WriteLog("webhost: cannot create the data folder " + data_folder);
    return false;
  }
  // This replaces a vendor set before Start, so SetFaceVendor has an effect only when called
  // afterwards.
  face_vendor_ = CurrentHostConfig().face_vendor;
  data_manager_ = webkit_website_data_manager_new("base-data-directory", data_folder.c_str(),
                                                  "base-cache-directory",
                                                  (data_folder + "/Cache").c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager_);
  // cookie_manager() reads data_manager_, so the manager must exist by now.
  webkit_cookie_manager_set_persistent_storage(cookie_manager(), (data_folder + "/Cookies").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  webkit_web_context_set_web_extensions_directory(web_context_,
                                                  CurrentHostSettings().helper_dir.c_str());
  // Connected before any view can use the context, so the first web process gets its strings too.
  g_signal_connect(web_context_, "initialize-web-extensions", G_CALLBACK(OnInitializeWebExtensions),
                   this);
  return true;
}

void BrowserContext::Stop() {
  if (!web_context_)
    return;
  // A view may still hold a reference to the context, so the callback is disconnected before ours
  // is dropped.
  g_signal_handlers_disconnect_by_data(web_context_, this);
  g_clear_object(&web_context_);
  g_clear_object(&data_manager_);
}

WebKitCookieManager* BrowserContext::cookie_manager() const {
  // The data manager owns the cookie manager, so callers must not release it.
  return data_manager_ ? webkit_website_data_manager_get_cookie_manager(data_manager_) : nullptr;
}

void BrowserContext::SetFaceVendor(const std::string& vendor) {
  face_vendor_ = vendor;
}

void BrowserContext::AddHandler(CefSimplehandler* handler) {
  handlers_.insert(handler);
}

void BrowserContext::RemoveHandler(CefSimplehandler* handler) {
  handlers_.erase(handler);
}

// Compares addresses and does not follow the pointer, so a handler that is already gone can be
// asked about.
bool BrowserContext::IsLiveHandler(const void* handler) const {
  for (CefSimplehandler* live : handlers_) {
    if (live == handler)
      return true;
  }
  return false;
}

// Every new web process starts with the four strings that the renderer reads
// in order: version, channel id, configuration text, face-detection vendor.
void BrowserContext::OnInitializeWebExtensions(WebKitWebContext* context, gpointer self) {
  // Read anew for each process, so configuration and vendor changes reach later processes but not
  // running ones.
  const HostConfig config = CurrentHostConfig();
  CefRefPtr<CefListValue> strings = CefListValue::Create();
  strings->SetString(0, config.version);
  strings->SetString(1, config.channel_id);
  strings->SetString(2, config.text);
  strings->SetString(3, static_cast<BrowserContext*>(self)->face_vendor_);
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, cef_wire::EncodeArguments(strings));
}

}  // namespace webhost
