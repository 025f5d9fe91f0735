#ifndef PLATFORM_CEF_WEBPROCESS_WEB_PROCESS_HOST_H_
#define PLATFORM_CEF_WEBPROCESS_WEB_PROCESS_HOST_H_

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <string>

#include "include/cef_values.h"
#include "platform/cef/host/renderer.h"
#include "platform/cef/host/renderer_host.h"
#include "platform/cef/webprocess/frame_hooks.h"
#include "platform/cef/webprocess/renderer_wake.h"

namespace cef_webprocess {

// The renderer host of WebKit's web process: every page of the process is a
// browser, every frame of the default script world a frame, each new
// document a script context; process messages travel as WebKitUserMessages.
// Lives to the end of the process, on its main thread.
class WebProcessHost : public cef_host::RendererHost {
 public:
  // Installs the one host of this process and its process runner; call from
  // the extension's entry before CefExecuteProcess. user_data is the
  // extension's initialisation data, an "av" list (the renderer's extra info).
  static WebProcessHost* Install(WebKitWebExtension* extension, GVariant* user_data);

  // RendererHost
  void WakeRendererThread(int64_t delay_ms) override;
  bool SendProcessMessage(int browser_id,
                          int64_t frame_id,
                          CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;
  void Reload(int browser_id, bool ignore_cache) override;
  void StopLoad(int browser_id) override;
  void LoadURL(int64_t frame_id, const std::string& url) override;

 private:
  WebProcessHost(WebKitWebExtension* extension, GVariant* user_data);

  static void OnPageCreated(WebKitWebExtension* extension, WebKitWebPage* page, gpointer self);
  static void OnWindowObjectCleared(WebKitScriptWorld* world,
                                    WebKitWebPage* page,
                                    WebKitFrame* frame,
                                    gpointer self);
  static gboolean OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer self);
  static gboolean OnSendRequest(WebKitWebPage* page,
                                WebKitURIRequest* request,
                                WebKitURIResponse* redirected_response,
                                gpointer self);
  static void OnPageGone(gpointer self, GObject* page);
  static void OnFrameGone(gpointer self, GObject* frame);

  int BrowserFor(WebKitWebPage* page);
  int64_t FrameFor(int browser_id, WebKitFrame* frame);
  void OnFrameEvent(int64_t frame_id,
                    JSCContext* document,
                    FrameEvent event,
                    const std::string& detail,
                    const std::string& stack);
  bool IsCurrentDocument(int64_t frame_id, JSCContext* document);
  CefRefPtr<CefV8Context> MainFrameContext(int browser_id);
  void Evaluate(CefRefPtr<CefV8Context> context, const std::string& code);

  WebKitWebExtension* extension_;
  CefRefPtr<CefListValue> extra_info_;
  RendererWake wake_;
  cef_host::Renderer renderer_;
  // WebKit's page ids -> browser ids, and back.
  std::map<guint64, int> browsers_;
  std::map<int, guint64> pages_;
  int next_browser_id_ = 1;
  // WebKit's frame ids share their low 32 bits within a process; the layer's
  // ids do not, so frames are keyed by the layer's id past this map.
  std::map<guint64, int64_t> frames_;
  std::map<const GObject*, guint64> frame_objects_;
  std::map<const GObject*, guint64> page_objects_;
};

}  // namespace cef_webprocess

#endif  // PLATFORM_CEF_WEBPROCESS_WEB_PROCESS_HOST_H_
