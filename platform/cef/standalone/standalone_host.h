#ifndef PLATFORM_CEF_STANDALONE_STANDALONE_HOST_H_
#define PLATFORM_CEF_STANDALONE_STANDALONE_HOST_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <jsc/jsc.h>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"
#include "platform/cef/host/renderer.h"
#include "platform/cef/host/renderer_host.h"

namespace cef_standalone {

// One message the renderer sent, as the browser process would receive it.
struct SentMessage {
  int browser_id;
  int64_t frame_id;
  CefProcessId target;
  CefRefPtr<CefProcessMessage> message;
};

// A renderer process without a web process: plain JavaScriptCore contexts in
// one virtual machine, no display. The constructing thread is the renderer
// thread; construct one at a time. Destruction releases every context and
// browser (delivering their callbacks) and runs the tasks still queued.
class StandaloneHost : public cef_host::RendererHost {
 public:
  StandaloneHost();
  ~StandaloneHost() override;
  StandaloneHost(const StandaloneHost&) = delete;
  StandaloneHost& operator=(const StandaloneHost&) = delete;

  // Delivers OnRenderThreadCreated(extra_info) and OnWebKitInitialized.
  void Start(CefRefPtr<CefApp> app, CefRefPtr<CefListValue> extra_info = nullptr);

  // A browser with its main frame (no context yet); OnBrowserCreated.
  CefRefPtr<CefBrowser> CreateBrowser(const std::string& url = "about:blank");
  void DestroyBrowser(CefRefPtr<CefBrowser> browser);
  CefRefPtr<CefFrame> CreateChildFrame(CefRefPtr<CefFrame> parent,
                                       const std::string& name,
                                       const std::string& url,
                                       int64_t frame_id = 0);
  // A fresh document in the frame: releases its old context, creates a new
  // one (OnContextCreated). Answers the new context.
  CefRefPtr<CefV8Context> LoadDocument(CefRefPtr<CefFrame> frame);
  CefRefPtr<CefV8Context> LoadDocument(CefRefPtr<CefFrame> frame, const std::string& url);
  void ReleaseContext(CefRefPtr<CefFrame> frame);
  void DestroyFrame(CefRefPtr<CefFrame> frame);

  // Runs code in the frame's context. Answers the result, or null with
  // exception set (when given) if it threw or the frame has no context.
  CefRefPtr<CefV8Value> Eval(CefRefPtr<CefFrame> frame,
                             const std::string& code,
                             std::string* exception = nullptr);
  // Eval, answering the result as JSON text ("" on failure or undefined).
  std::string EvalJson(CefRefPtr<CefFrame> frame, const std::string& code);

  // A message from the browser process to the renderer's handler.
  bool DeliverFromBrowser(CefRefPtr<CefBrowser> browser, CefRefPtr<CefProcessMessage> message);

  // Runs renderer tasks that are due.
  void RunPendingTasks();
  // Runs renderer tasks until done() answers true or timeout passes; answers
  // done()'s last answer.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Runs tasks for the given time.
  void RunFor(std::chrono::milliseconds duration);

  // Every message sent to the browser process, oldest first.
  std::vector<SentMessage> Sent() const;
  std::vector<SentMessage> SentNamed(const std::string& name) const;
  void ClearSent();
  // Waits (running tasks) until n messages of that name were sent.
  bool WaitForSent(const std::string& name,
                   size_t n,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

  int reload_count() const { return reload_count_; }
  cef_host::Renderer& renderer() { return renderer_; }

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
  void WaitForWork(std::chrono::steady_clock::time_point deadline);

  JSCVirtualMachine* vm_;
  cef_host::Renderer renderer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  std::vector<SentMessage> sent_;
  int reload_count_ = 0;
};

}  // namespace cef_standalone

#endif  // PLATFORM_CEF_STANDALONE_STANDALONE_HOST_H_
