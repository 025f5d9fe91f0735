/*
 * Drives the renderer layer on plain JavaScriptCore contexts and plays the host that a web process
 * would otherwise supply. Calls go in through renderer_, which answers through the host overrides
 * near the end: outgoing messages are copied into sent_ and wakeups set woken_, both guarded by
 * mutex_. Queued tasks progress while the caller is inside RunPendingTasks, RunUntil or a method
 * built on it. A caller creates a browser, loads a document into its frame to get a context, and
 * then evaluates code there.
 */
#include "platform/cef/standalone/standalone_host.h"

#include <algorithm>

#include "platform/cef/src/v8_impl.h"

namespace cef_standalone {

using Clock = std::chrono::steady_clock;

namespace {

// One machine for the whole process, as in a web process; it is never torn
// down (the engine's teardown also trips the sanitizers' type checks).
JSCVirtualMachine* ProcessMachine() {
  static JSCVirtualMachine* vm = jsc_virtual_machine_new();
  return vm;
}

}  // namespace

// The machine is borrowed from the process and not released here, so successive hosts share it.
StandaloneHost::StandaloneHost() : vm_(ProcessMachine()), renderer_(this) {}

// Teardown callbacks may still send messages, so the recording must outlive it.
StandaloneHost::~StandaloneHost() {
  // Members are destroyed in reverse order, so sent_ and mutex_ would go before renderer_;
  // shutting down in the body keeps them alive for the callbacks.
  renderer_.Shutdown();
}

void StandaloneHost::Start(CefRefPtr<CefApp> app, CefRefPtr<CefListValue> extra_info) {
  renderer_.Start(app, extra_info);
}

CefRefPtr<CefBrowser> StandaloneHost::CreateBrowser(const std::string& url) {
  return renderer_.CreateBrowser(0, false, 0, url);
}

void StandaloneHost::DestroyBrowser(CefRefPtr<CefBrowser> browser) {
  if (browser)
    renderer_.DestroyBrowser(browser->GetIdentifier());
}

CefRefPtr<CefFrame> StandaloneHost::CreateChildFrame(CefRefPtr<CefFrame> parent,
                                                     const std::string& name,
                                                     const std::string& url,
                                                     int64_t frame_id) {
  if (!parent || !parent->GetBrowser())
    return nullptr;
  return renderer_.CreateFrame(parent->GetBrowser()->GetIdentifier(), frame_id,
                               parent->GetIdentifier(), name, url);
}

CefRefPtr<CefV8Context> StandaloneHost::LoadDocument(CefRefPtr<CefFrame> frame) {
  if (!frame)
    return nullptr;
  // The reference made here is dropped right after CreateContext, so whatever keeps the context
  // must hold its own.
  JSCContext* js = jsc_context_new_with_virtual_machine(vm_);
  CefRefPtr<CefV8Context> context = renderer_.CreateContext(frame->GetIdentifier(), js);
  g_object_unref(js);
  return context;
}

CefRefPtr<CefV8Context> StandaloneHost::LoadDocument(CefRefPtr<CefFrame> frame,
                                                     const std::string& url) {
  // The address changes before the context is made, so callbacks run by its creation already see
  // the new one.
  if (frame)
    renderer_.SetFrameURL(frame->GetIdentifier(), url);
  return LoadDocument(frame);
}

void StandaloneHost::ReleaseContext(CefRefPtr<CefFrame> frame) {
  if (frame)
    renderer_.ReleaseContext(frame->GetIdentifier());
}

void StandaloneHost::DestroyFrame(CefRefPtr<CefFrame> frame) {
  if (frame)
    renderer_.DestroyFrame(frame->GetIdentifier());
}

// Writes exception on failure and leaves it untouched on success, so test the returned pointer,
// not the string.
CefRefPtr<CefV8Value> StandaloneHost::Eval(CefRefPtr<CefFrame> frame,
                                           const std::string& code,
                                           std::string* exception) {
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  if (!context) {
    if (exception)
      *exception = "the frame has no script context";
    return nullptr;
  }
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> error;
  if (!context->Eval(code, CefString(), 1, result, error)) {
    if (exception)
      *exception = error ? error->GetMessage().ToString() : "evaluation failed";
    return nullptr;
  }
  return result;
}

std::string StandaloneHost::EvalJson(CefRefPtr<CefFrame> frame, const std::string& code) {
  CefRefPtr<CefV8Value> result = Eval(frame, code);
  // Looked up again after the script ran: a frame that has no context by then answers the empty
  // string.
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  if (!result || !context)
    return std::string();
  auto* impl = cef_internal::V8ContextImpl::Unwrap(context);
  JSCValue* js = cef_internal::V8ValueImpl::Unwrap(result)->ToJS(impl->js());
  // Indent 0 gives compact text: an array of 1 and 2 becomes [1,2]. A value without a JSON form
  // gives null, which turns into the empty string.
  char* json = jsc_value_to_json(js, 0);
  std::string text = json ? json : "";
  g_free(json);
  g_object_unref(js);
  // Serialising can itself throw, for instance on a cyclic object; taking the exception keeps it
  // from staying pending on the context.
  cef_internal::TakeException(impl->js());
  return text;
}

bool StandaloneHost::DeliverFromBrowser(CefRefPtr<CefBrowser> browser,
                                        CefRefPtr<CefProcessMessage> message) {
  if (!browser)
    return false;
  return renderer_.DeliverProcessMessage(browser->GetIdentifier(), PID_BROWSER, message);
}

void StandaloneHost::RunPendingTasks() {
  cef_host::RunRendererTasks();
}

void StandaloneHost::WaitForWork(Clock::time_point deadline) {
  // Zero means a task is due now, a positive value is the milliseconds until the next one, and a
  // negative value sets no limit besides the deadline. With 5000 ms left and a task due in 20 ms,
  // the wait lasts at most 20 ms.
  const int64_t delay = cef_host::NextRendererTaskDelay();
  if (delay == 0)
    return;
  Clock::time_point until = deadline;
  if (delay > 0)
    until = std::min(deadline, Clock::now() + std::chrono::milliseconds(delay));
  std::unique_lock<std::mutex> lock(mutex_);
  // The flag catches a wakeup that arrived before the wait began, and the predicate filters out
  // spurious ones.
  wake_.wait_until(lock, until, [this] { return woken_; });
  woken_ = false;
}

bool StandaloneHost::RunUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // Tasks run before both tests, so even a zero timeout gives due tasks one round, and a
    // condition met in the last round still counts as success.
    cef_host::RunRendererTasks();
    if (done())
      return true;
    if (Clock::now() >= deadline)
      return false;
    WaitForWork(deadline);
  }
}

void StandaloneHost::RunFor(std::chrono::milliseconds duration) {
  RunUntil([] { return false; }, duration);
}

std::vector<SentMessage> StandaloneHost::Sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

std::vector<SentMessage> StandaloneHost::SentNamed(const std::string& name) const {
  std::vector<SentMessage> named;
  // Sent returns a copy, so the lock is not held while names are compared.
  for (const SentMessage& sent : Sent()) {
    if (sent.message->GetName() == name)
      named.push_back(sent);
  }
  return named;
}

void StandaloneHost::ClearSent() {
  std::lock_guard<std::mutex> lock(mutex_);
  sent_.clear();
}

bool StandaloneHost::WaitForSent(const std::string& name,
                                 size_t n,
                                 std::chrono::milliseconds timeout) {
  // Counts messages already recorded since the last ClearSent: with two present and n of 2, this
  // returns after the first round of tasks.
  return RunUntil([&] { return SentNamed(name).size() >= n; }, timeout);
}

void StandaloneHost::WakeRendererThread(int64_t delay_ms) {
  // The delay is not needed, because the woken loop runs due tasks and asks the queue for the next
  // delay itself.
  std::lock_guard<std::mutex> lock(mutex_);
  woken_ = true;
  wake_.notify_all();
}

bool StandaloneHost::SendProcessMessage(int browser_id,
                                        int64_t frame_id,
                                        CefProcessId target_process,
                                        CefRefPtr<CefProcessMessage> message) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy: what the browser would have received at this moment.
  sent_.push_back(SentMessage{browser_id, frame_id, target_process, message->Copy()});
  return true;
}

void StandaloneHost::Reload(int browser_id, bool ignore_cache) {
  // Only counts the request; the frame keeps its context until LoadDocument is called.
  ++reload_count_;
}

void StandaloneHost::StopLoad(int browser_id) {}

void StandaloneHost::LoadURL(int64_t frame_id, const std::string& url) {
  renderer_.SetFrameURL(frame_id, url);
}

}  // namespace cef_standalone
