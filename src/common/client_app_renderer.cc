/*
 * Handles the events CEF raises in a renderer process and keeps one MyV8Handler per frame key. The
 * start-up strings arrive when the render thread is created, and each handler built later is
 * constructed with them. When a frame's context is created, its handler is found or made and the
 * page objects are bound to it; when the context is released, the handler is told and its entry
 * dropped. The message half of the class looks up handlers in the same map, so both must use
 * FrameKey. The remaining callbacks log, report or do nothing.
 */
#include "src/common/client_app_renderer.h"

#include <unistd.h>

#include <cstdint>

#include "include/cef_crash_util.h"
#include "src/common/page_objects.h"
#include "src/common/util/config.h"
#include "src/common/util/util.h"
#include "src/common/util/value_def.h"

namespace client {
namespace {

// Addresses in log lines, in hexadecimal.
unsigned long Address(const void* pointer) {
  // The %lx in the log formats expects an unsigned long.
  return reinterpret_cast<uintptr_t>(pointer);
}

// N is deduced from the table, so the loop covers the whole of it with no separate count. The
// functions share one handler, which CEF calls with the function's name.
template <size_t N>
void BindObject(CefRefPtr<CefV8Value> window,
                const char* object_name,
                const char* const (&functions)[N],
                CefRefPtr<CefV8Handler> handler) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  window->SetValue(object_name, object, V8_PROPERTY_ATTRIBUTE_NONE);
  for (const char* name : functions)
    object->SetValue(name, CefV8Value::CreateFunction(name, handler), V8_PROPERTY_ATTRIBUTE_NONE);
}

}  // namespace

ClientAppRenderer::ClientAppRenderer() = default;

int ClientAppRenderer::FrameKey(CefRefPtr<CefFrame> frame) {
  // Narrowing to unsigned first drops the upper half: 0x500000003 gives 3, and 0x1FFFFFFFF gives
  // 0xFFFFFFFF, which becomes -1 as an int.
  return static_cast<int>(static_cast<uint32_t>(frame->GetIdentifier()));
}

void ClientAppRenderer::OnBeforeCommandLineProcessing(const CefString& process_type,
                                                      CefRefPtr<CefCommandLine> command_line) {}

CefRefPtr<CefRenderProcessHandler> ClientAppRenderer::GetRenderProcessHandler() {
  return this;
}

void ClientAppRenderer::OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {
  std::string* const strings[] = {&version_, &channel_id_, &config_, &face_vendor_};
  // The list's order must match the array: index 2, for example, fills config_. A null list leaves
  // all four empty.
  for (size_t i = 0; i < 4; ++i)
    *strings[i] = extra_info ? extra_info->GetString(i).ToString() : std::string();
}

void ClientAppRenderer::OnWebKitInitialized() {
  util::log("OnWebKitInitialized");
  CefSetCrashKeyValue("machineId", util::getMACAddr());
}

void ClientAppRenderer::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  util::log("OnBrowserCreated browser=%lx", Address(browser.get()));
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(MSG_RENDER_PROCESS_CREATED);
  message->GetArgumentList()->SetInt(process_messages::render_process_created::kProcessId,
                                     static_cast<int>(getpid()));
  browser->SendProcessMessage(PID_BROWSER, message);
}

void ClientAppRenderer::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {
  util::log("OnBrowserDestroyed browser=%lx", Address(browser.get()));
}

CefRefPtr<CefLoadHandler> ClientAppRenderer::GetLoadHandler() {
  return nullptr;
}

bool ClientAppRenderer::OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           NavigationType navigation_type,
                                           bool is_redirect) {
  const std::string url = request ? request->GetURL().ToString() : std::string();
  util::log("onBeforeNavigation browser=%lx frame=%lx url=%s", Address(browser.get()),
            Address(frame.get()), url.c_str());
  // False lets the navigation go on; true would cancel it.
  return false;
}

void ClientAppRenderer::OnContextCreated(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefV8Context> context) {
  util::log("onContextCreated browser=%lx frame=%lx context%lx", Address(browser.get()),
            Address(frame.get()), Address(context.get()));
  // The reference is the map's own slot, so a handler made here is stored at once. A slot already
  // filled keeps its handler.
  CefRefPtr<MyV8Handler>& handler = handler_map_[FrameKey(frame)];
  if (!handler)
    handler = new MyV8Handler(browser, context, version_, channel_id_, config_, face_vendor_);
  CefRefPtr<CefV8Value> window = context->GetGlobal();
  BindObject(window, kZaVozoduObject, kZaVozoduFunctions, handler.get());
  BindObject(window, kVintrelObject, kVintrelFunctions, handler.get());
}

void ClientAppRenderer::OnContextReleased(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefV8Context> context) {
  util::log("OnContextReleased browser=%lx frame=%lx context=%lx", Address(browser.get()),
            Address(frame.get()), Address(context.get()));
  // FrameKey dereferences the frame, so a null one must leave first.
  if (!frame)
    return;
  auto it = handler_map_.find(FrameKey(frame));
  if (it == handler_map_.end())
    return;
  // This reference keeps the handler alive through its callback and the erase, which drops the
  // map's own.
  CefRefPtr<MyV8Handler> handler = it->second;
  handler->OnContextReleased(browser, frame, context);
  handler_map_.erase(it);
}

void ClientAppRenderer::OnUncaughtException(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context,
                                            CefRefPtr<CefV8Exception> exception,
                                            CefRefPtr<CefV8StackTrace> stack_trace) {
  const std::string text = exception ? exception->GetMessage().ToString() : std::string();
  util::error("OnUncaughtException %s", text.c_str());
}

void ClientAppRenderer::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefDOMNode> node) {}

}  // namespace client
