// Homework packages. Not bridged yet: no package is ever present, and a
// download fetches nothing but still reports its end.
#include "src/common/v8handler.h"
#include "src/common/v8handler_args.h"
#include "src/common/v8handler_tasks.h"

// The page function's answer goes back through retval; the bool that JsGetHomeworkState returns is
// dropped and true is returned whatever it says.
bool MyV8Handler::onCallGetHomeworkState(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  JsGetHomeworkState(object, arguments, retval, exception);
  return true;
}

bool MyV8Handler::onCallDownloadHomework(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  // JsDownloadHomework queues the page call and its bool is dropped, so changing the value
  // returned there alone changes nothing for the caller of this method.
  JsDownloadHomework(object, arguments, retval, exception);
  return false;
}

bool MyV8Handler::JsGetHomeworkState(CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  // The arguments are not read, so an empty list and a full one get the same empty string, and the
  // page has a string to work with rather than undefined.
  retval = CefV8Value::CreateString("");
  return true;
}

bool MyV8Handler::JsDownloadHomework(CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  // The page's function is the fourth argument (index 3) and is called with an empty argument
  // list. Its presence and type are not checked here.
  PostPageCall(context_, Arg(arguments, 3), {});
  return false;
}
