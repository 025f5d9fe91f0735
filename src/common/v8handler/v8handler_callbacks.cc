// Page-level callbacks: the holders the page fills and what triggers them.
#include "src/common/v8handler/v8handler_callbacks.h"

#include "src/common/util/util.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"
#include "src/common/v8handler/v8handler_state.h"
#include "src/common/v8handler/v8handler_tasks.h"

namespace {

// Keeps the functions the page hands over in shared globals and later calls them inside
// g_mainContext. The setter handlers fill the globals, and only onCallSetOpenClassCallback and
// onSetEventCallback also set g_mainContext, so one of these must have run before a stored
// function can be called. Browser notices and page requests such as onCallLogout then take the
// same way out, through CallStoredFunction, which does nothing while the context is unset.
const char kInvokeAdvice[] = "invokeAdvice";

CefRefPtr<CefV8Value> Text(const char* text) {
  return CefV8Value::CreateString(text);
}

}  // namespace

// True means only that the call was handed to CallInContext, not that the page function ran
// without an exception.
bool CallStoredFunction(CefRefPtr<CefV8Value> function, const CefV8ValueList& arguments) {
  // Held here: the page function may move g_mainContext while it runs.
  CefRefPtr<CefV8Context> context = g_mainContext;
  if (!context)
    return false;
  CallInContext(context, function, arguments);
  return true;
}

void callAdviceCallback() {
  // Looked up with find, since operator[] would add an empty entry for an event the page never
  // registered.
  auto it = g_event_callback.find(kInvokeAdvice);
  if (it == g_event_callback.end())
    return;
  // Holds its own reference, so the function stays alive even if it files a new "invokeAdvice"
  // handler while it runs.
  CefRefPtr<CefV8Value> function = it->second;
  CallStoredFunction(function, {});
}

void callOpenClass(const CefV8ValueList& arguments) {
  CallStoredFunction(g_openClass, arguments);
}

void callNetErrorCallback(const CefString& text) {
  // A string value needs no entered context to be created, so it can be built before CallInContext
  // enters one.
  CallStoredFunction(g_netErrorCallback, {CefV8Value::CreateString(text)});
}

void callOpenPopupUrl(const CefString& url) {
  // The first argument names the action, which lets one page function serve several requests:
  // "openPopupUrl" here, "exitClassRoom", "switchToDb" and "switchToNA" from the handlers below.
  CallStoredFunction(g_jsCallback, {Text("openPopupUrl"), CefV8Value::CreateString(url)});
}

bool MyV8Handler::onCallOpenClass(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  util::log("openClass");
  // The event is reported only when there was a context to call in. The page's arguments are
  // passed on unchanged.
  if (CallStoredFunction(g_openClass, arguments))
    util::render_sc(browser_, "call_openClass", "");
  return false;
}

// The context is tested before the argument count, so the answers differ: without a context it is
// false, with a context but fewer than two arguments it is true, and in both cases nothing is
// called or reported.
bool MyV8Handler::onCallSwitchLine(const CefString& name,
                                   CefRefPtr<CefV8Value> object,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  if (!g_mainContext)
    return false;
  if (arguments.size() < 2)
    return true;
  // The answer needs no test, because g_mainContext was found set above.
  CallStoredFunction(g_openClass, arguments);
  util::render_sc(browser_, "na_switchLine", "");
  return false;
}

bool MyV8Handler::onCallLogout(const CefString& name,
                               CefRefPtr<CefV8Value> object,
                               const CefV8ValueList& arguments,
                               CefRefPtr<CefV8Value>& retval,
                               CefString& exception) {
  CallStoredFunction(g_logout, {});
  return false;
}

bool MyV8Handler::onCallSetOpenClassCallback(const CefString& name,
                                             CefRefPtr<CefV8Value> object,
                                             const CefV8ValueList& arguments,
                                             CefRefPtr<CefV8Value>& retval,
                                             CefString& exception) {
  // The calling frame's context becomes the one every stored function runs in, including those set
  // by other handlers. The last caller wins.
  g_mainContext = context_;
  g_openClass = Arg(arguments, 0);
  return false;
}

// Leaves g_mainContext alone, so the function stays uncalled until onCallSetOpenClassCallback or
// onSetEventCallback has set a context.
bool MyV8Handler::onCallSetLogoutCallback(const CefString& name,
                                          CefRefPtr<CefV8Value> object,
                                          const CefV8ValueList& arguments,
                                          CefRefPtr<CefV8Value>& retval,
                                          CefString& exception) {
  g_logout = Arg(arguments, 0);
  return false;
}

bool MyV8Handler::onCallSetNetErrorCallback(const CefString& name,
                                            CefRefPtr<CefV8Value> object,
                                            const CefV8ValueList& arguments,
                                            CefRefPtr<CefV8Value>& retval,
                                            CefString& exception) {
  g_netErrorCallback = Arg(arguments, 0);
  return false;
}

bool MyV8Handler::onCallSetJsCallback(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  g_jsCallback = Arg(arguments, 0);
  return false;
}

bool MyV8Handler::onCallExitClassRoom(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  CallStoredFunction(g_jsCallback, {Text("exitClassRoom")});
  return false;
}

bool MyV8Handler::onCallSwitchToDb(const CefString& name,
                                   CefRefPtr<CefV8Value> object,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  // When the page passes nothing, Arg supplies undefined, so the callback still gets two
  // arguments: ("switchToDb", undefined).
  CallStoredFunction(g_jsCallback, {Text("switchToDb"), Arg(arguments, 0)});
  return false;
}

bool MyV8Handler::onCallSwitchToNA(const CefString& name,
                                   CefRefPtr<CefV8Value> object,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  CallStoredFunction(g_jsCallback, {Text("switchToNA"), Arg(arguments, 0)});
  return false;
}

bool MyV8Handler::onSetEventCallback(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  // A short list leaves both the context and the map as they were.
  if (arguments.size() < 2) {
    util::error("MyV8Handler::onSetEventCallback size=%d", static_cast<int>(arguments.size()));
    return false;
  }
  g_mainContext = context_;
  // The key is the event's name, and registering a name again replaces its function. After
  // ("invokeAdvice", f), callAdviceCallback finds and calls f.
  g_event_callback[ArgText(arguments, 0)] = Arg(arguments, 1);
  return true;
}
