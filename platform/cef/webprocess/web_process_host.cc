/*
 * Connects WebKit's web process to the renderer layer. A page's creation gives it a browser, a
 * cleared window object gives its frame a context, and the document's own events later release or
 * restore that context. Messages leave through SendProcessMessage to the page's view and arrive
 * through OnUserMessage. The maps translate between WebKit's ids and the layer's, and weak
 * references on pages and frames remove entries when the objects go. Layer tasks are scheduled
 * through wake_ on the default main context.
 */
#include "platform/cef/webprocess/web_process_host.h"

#include <cstdio>

#include "platform/cef/src/v8_impl.h"
#include "platform/cef/wire/process_message_codec.h"

namespace cef_webprocess {
namespace {

// Signal handlers, weak references and frame hooks hold this object as a raw pointer, so it has to
// outlive them all; nothing here deletes it.
WebProcessHost* g_host = nullptr;

CefRefPtr<CefListValue> DecodeExtraInfo(GVariant* user_data) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  std::string error;
  // Bad data is logged and startup goes on with the list as decoding left it; null data gives an
  // empty list.
  if (user_data && !cef_wire::DecodeArguments(user_data, list, &error))
    std::fprintf(stderr, "web process: bad initialisation data: %s\n", error.c_str());
  return list;
}

}  // namespace

WebProcessHost* WebProcessHost::Install(WebKitWebExtension* extension, GVariant* user_data) {
  // The first call decides: later calls get the same host and their arguments are ignored.
  if (!g_host)
    g_host = new WebProcessHost(extension, user_data);
  return g_host;
}

WebProcessHost::WebProcessHost(WebKitWebExtension* extension, GVariant* user_data)
    : extension_(extension),
      extra_info_(DecodeExtraInfo(user_data)),
      wake_(g_main_context_default()),
      renderer_(this) {
  // The application starts when the runner is invoked, not on construction. It returns 0 at once
  // instead of running a loop, since later work arrives through signals and wake_.
  cef_host::SetProcessRunner(
      [this](const CefMainArgs&, CefRefPtr<CefCommandLine>, CefRefPtr<CefApp> app) {
        renderer_.Start(app, extra_info_);
        return 0;
      });
  g_signal_connect(extension, "page-created", G_CALLBACK(&WebProcessHost::OnPageCreated), this);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(&WebProcessHost::OnWindowObjectCleared), this);
}

void WebProcessHost::WakeRendererThread(int64_t delay_ms) {
  wake_.Request(delay_ms);
}

bool WebProcessHost::SendProcessMessage(int browser_id,
                                        int64_t frame_id,
                                        CefProcessId target_process,
                                        CefRefPtr<CefProcessMessage> message) {
  auto it = pages_.find(browser_id);
  if (target_process != PID_BROWSER || !message || it == pages_.end())
    return false;
  // The page is looked up by id each time, so one that WebKit has already dropped gives false
  // instead of a stale pointer.
  WebKitWebPage* page = webkit_web_extension_get_page(extension_, it->second);
  if (!page)
    return false;
  const std::string name = message->GetName().ToString();
  WebKitUserMessage* user_message =
      webkit_user_message_new(name.c_str(), cef_wire::EncodeArguments(message->GetArgumentList()));
  // No callback is given, so a true answer means the message was handed to WebKit, not that the
  // view received it.
  webkit_web_page_send_message_to_view(page, user_message, nullptr, nullptr, nullptr);
  return true;
}

void WebProcessHost::Reload(int browser_id, bool ignore_cache) {
  Evaluate(MainFrameContext(browser_id), "location.reload()");
}

void WebProcessHost::StopLoad(int browser_id) {
  Evaluate(MainFrameContext(browser_id), "window.stop()");
}

void WebProcessHost::LoadURL(int64_t frame_id, const std::string& url) {
  CefRefPtr<CefFrame> frame = renderer_.GetFrame(frame_id);
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  // Exit below pairs with a successful Enter, so this return must stay ahead of it, and a return
  // added later must call Exit first.
  if (!context || !context->Enter())
    return;
  // Passed as a value, never spliced into code.
  CefRefPtr<CefV8Value> location = context->GetGlobal()->GetValue("location");
  CefRefPtr<CefV8Value> assign = location ? location->GetValue("assign") : nullptr;
  // The call needs location as its receiver, because the DOM method rejects other objects.
  if (assign && assign->IsFunction())
    assign->ExecuteFunction(location, {CefV8Value::CreateString(url)});
  context->Exit();
}

CefRefPtr<CefV8Context> WebProcessHost::MainFrameContext(int browser_id) {
  CefRefPtr<CefBrowser> browser = renderer_.GetBrowser(browser_id);
  CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
  return frame ? frame->GetV8Context() : nullptr;
}

// The result and the exception are both dropped, and a null context makes this a no-op, so Reload
// and StopLoad do nothing for a browser without a main frame context.
void WebProcessHost::Evaluate(CefRefPtr<CefV8Context> context, const std::string& code) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (context)
    context->Eval(code, CefString(), 1, result, exception);
}

void WebProcessHost::OnPageCreated(WebKitWebExtension* extension,
                                   WebKitWebPage* page,
                                   gpointer self) {
  static_cast<WebProcessHost*>(self)->BrowserFor(page);
}

// Finds the page's browser or creates it on first sight. Other page handlers call this too, so
// they don't depend on page-created having run first.
int WebProcessHost::BrowserFor(WebKitWebPage* page) {
  const guint64 page_id = webkit_web_page_get_id(page);
  auto it = browsers_.find(page_id);
  // Returning here also keeps the signals and the weak reference from being attached twice to one
  // page.
  if (it != browsers_.end())
    return it->second;
  g_signal_connect(page, "user-message-received", G_CALLBACK(&WebProcessHost::OnUserMessage), this);
  g_signal_connect(page, "send-request", G_CALLBACK(&WebProcessHost::OnSendRequest), this);
  g_object_weak_ref(G_OBJECT(page), &WebProcessHost::OnPageGone, this);
  // When the weak reference fires, the page can no longer be asked for its id, so the id is stored
  // under the object's address.
  page_objects_[G_OBJECT(page)] = page_id;
  // Mapped before the browser exists: OnBrowserCreated already sends.
  const int browser_id = next_browser_id_++;
  browsers_[page_id] = browser_id;
  pages_[browser_id] = page_id;
  const char* uri = webkit_web_page_get_uri(page);
  renderer_.CreateBrowser(browser_id, false, 0, uri ? uri : "");
  return browser_id;
}

// The engine's fetch metadata tells a document load from a sub-resource.
// WebKit does not say which frame a sub-frame's load is for, so only the main
// frame's navigations reach the handler.
gboolean WebProcessHost::OnSendRequest(WebKitWebPage* page,
                                       WebKitURIRequest* request,
                                       WebKitURIResponse* redirected_response,
                                       gpointer self) {
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* destination =
      headers ? soup_message_headers_get_one(headers, "Sec-Fetch-Dest") : nullptr;
  // Sub-resources and nested frames carry other values, such as image or iframe, and go ahead
  // without asking the handler.
  if (!destination || g_strcmp0(destination, "document") != 0)
    return FALSE;
  auto* host = static_cast<WebProcessHost*>(self);
  CefRefPtr<CefBrowser> browser = host->renderer_.GetBrowser(host->BrowserFor(page));
  CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
  if (!frame)
    return FALSE;
  CefRefPtr<CefRequest> cef_request = CefRequest::Create();
  const char* uri = webkit_uri_request_get_uri(request);
  const char* method = webkit_uri_request_get_http_method(request);
  cef_request->SetURL(uri ? uri : "");
  cef_request->SetMethod(method ? method : "GET");
  // Only the yes or no answer is used; changes the handler makes to cef_request are not copied
  // back to WebKit's request.
  const bool proceed = host->renderer_.BeforeNavigation(
      frame->GetIdentifier(), cef_request, NAVIGATION_OTHER, redirected_response != nullptr);
  // The signal's sense is reversed: TRUE stops the request, so permission to proceed becomes
  // FALSE.
  return proceed ? FALSE : TRUE;
}

// The page is already being disposed of, so its pointer serves as a map key and must not be used
// as an object.
void WebProcessHost::OnPageGone(gpointer self, GObject* page) {
  auto* host = static_cast<WebProcessHost*>(self);
  auto it = host->page_objects_.find(page);
  if (it == host->page_objects_.end())
    return;
  const guint64 page_id = it->second;
  host->page_objects_.erase(it);
  auto browser = host->browsers_.find(page_id);
  if (browser == host->browsers_.end())
    return;
  const int browser_id = browser->second;
  host->browsers_.erase(browser);
  // The pages_ entry is erased after this call, so a message sent by teardown callbacks still
  // finds its page id, though WebKit may no longer have the page.
  host->renderer_.DestroyBrowser(browser_id);
  host->pages_.erase(browser_id);
}

// Answers the layer's id for a WebKit frame, creating sub-frames on first sight. Zero means there
// is no browser, no main frame or no new child, and callers must check for it.
int64_t WebProcessHost::FrameFor(int browser_id, WebKitFrame* frame) {
  const guint64 webkit_id = webkit_frame_get_id(frame);
  auto it = frames_.find(webkit_id);
  if (it != frames_.end())
    return it->second;
  CefRefPtr<CefBrowser> browser = renderer_.GetBrowser(browser_id);
  CefRefPtr<CefFrame> main_frame = browser ? browser->GetMainFrame() : nullptr;
  if (!main_frame)
    return 0;
  // The browser already brought its main frame, so a main WebKit frame is just mapped to it. If
  // WebKit replaces that object under a new id, both ids lead to the same layer frame.
  int64_t frame_id = main_frame->GetIdentifier();
  if (!webkit_frame_is_main_frame(frame)) {
    // WebKit does not tell a frame's parent; every sub-frame hangs off the main
    // frame, and a removed frame's own sub-frames go with their objects.
    const char* uri = webkit_frame_get_uri(frame);
    CefRefPtr<CefFrame> child =
        renderer_.CreateFrame(browser_id, 0, frame_id, std::string(), uri ? uri : "");
    if (!child)
      return 0;
    frame_id = child->GetIdentifier();
  }
  // Recorded only once the layer frame exists, so a failed creation is tried again at the next
  // call.
  frames_[webkit_id] = frame_id;
  frame_objects_[G_OBJECT(frame)] = webkit_id;
  g_object_weak_ref(G_OBJECT(frame), &WebProcessHost::OnFrameGone, this);
  return frame_id;
}

void WebProcessHost::OnFrameGone(gpointer self, GObject* frame) {
  auto* host = static_cast<WebProcessHost*>(self);
  auto it = host->frame_objects_.find(frame);
  if (it == host->frame_objects_.end())
    return;
  const guint64 webkit_id = it->second;
  host->frame_objects_.erase(it);
  auto mapped = host->frames_.find(webkit_id);
  if (mapped == host->frames_.end())
    return;
  const int64_t frame_id = mapped->second;
  // The mapping goes first, so callbacks run by DestroyFrame no longer find the dead WebKit frame
  // in either map.
  host->frames_.erase(mapped);
  CefRefPtr<CefFrame> layer_frame = host->renderer_.GetFrame(frame_id);
  // The main frame lives as long as its browser; its object may be replaced.
  if (layer_frame && !layer_frame->IsMain())
    host->renderer_.DestroyFrame(frame_id);
}

// Runs for each new document in a frame, before the page's scripts. The order matters: the address
// is set first so that creation callbacks see it, then the hooks go in, then the context is
// created.
void WebProcessHost::OnWindowObjectCleared(WebKitScriptWorld* world,
                                           WebKitWebPage* page,
                                           WebKitFrame* frame,
                                           gpointer self) {
  auto* host = static_cast<WebProcessHost*>(self);
  const int64_t frame_id = host->FrameFor(host->BrowserFor(page), frame);
  if (frame_id == 0)
    return;
  const char* uri = webkit_frame_get_uri(frame);
  host->renderer_.SetFrameURL(frame_id, uri ? uri : "");
  JSCContext* document = webkit_frame_get_js_context_for_script_world(frame, world);
  // The hooks capture the layer's frame id rather than the WebKit frame, so an event that arrives
  // after the frame is gone fails a lookup instead of touching a dead object.
  InstallFrameHooks(
      document, [host, frame_id](JSCContext* source, FrameEvent event, const std::string& detail,
                                 const std::string& stack) {
        host->OnFrameEvent(frame_id, source, event, detail, stack);
      });
  host->renderer_.CreateContext(frame_id, document);
  // The getter returned a reference of our own; it is dropped once the layer has been given the
  // context.
  g_object_unref(document);
}

// A frame id outlives its documents, so the id alone cannot tell which one is reporting. If
// document A is replaced by B and A's pagehide comes late, A no longer matches and B's context
// stays.
bool WebProcessHost::IsCurrentDocument(int64_t frame_id, JSCContext* document) {
  CefRefPtr<CefFrame> frame = renderer_.GetFrame(frame_id);
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  return context && cef_internal::V8ContextImpl::Unwrap(context)->js() == document;
}

// A document's own listeners make its release deterministic: the context goes
// when the document is hidden (navigated away, removed, closed), and comes
// back when the page cache restores it.
void WebProcessHost::OnFrameEvent(int64_t frame_id,
                                  JSCContext* document,
                                  FrameEvent event,
                                  const std::string& detail,
                                  const std::string& stack) {
  switch (event) {
    case FrameEvent::kHidden:
      if (IsCurrentDocument(frame_id, document))
        renderer_.ReleaseContext(frame_id);
      break;
    case FrameEvent::kShown:
      // A restored document needs a context again because hiding released it; if it is still the
      // current one, a second creation is skipped.
      if (!IsCurrentDocument(frame_id, document))
        renderer_.CreateContext(frame_id, document);
      break;
    case FrameEvent::kError:
      // Errors from a document whose context was released or replaced are dropped, so the handler
      // hears of errors in the live context.
      if (IsCurrentDocument(frame_id, document))
        renderer_.ReportUncaughtException(frame_id,
                                          cef_internal::MakeUncaughtException(detail, stack));
      break;
  }
}

gboolean WebProcessHost::OnUserMessage(WebKitWebPage* page,
                                       WebKitUserMessage* message,
                                       gpointer self) {
  auto* host = static_cast<WebProcessHost*>(self);
  const char* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  std::string error;
  // A message without parameters is one without arguments.
  CefRefPtr<CefProcessMessage> decoded = parameters
                                             ? cef_wire::DecodeMessage(name, parameters, &error)
                                             : CefProcessMessage::Create(name);
  // TRUE tells WebKit the message was handled, here as well as after delivery, so a message that
  // fails to decode is logged and goes no further.
  if (!decoded) {
    std::fprintf(stderr, "web process: dropped message %s: %s\n", name, error.c_str());
    return TRUE;
  }
  // May create the browser first if this page was not seen before; the message is marked as coming
  // from the browser process.
  host->renderer_.DeliverProcessMessage(host->BrowserFor(page), PID_BROWSER, decoded);
  return TRUE;
}

}  // namespace cef_webprocess
