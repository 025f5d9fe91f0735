// Requests whose replies come back through callback_map_.
#include "src/common/util/util.h"
#include "src/common/util/value_def.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"
#include "src/common/v8handler/v8handler_state.h"

namespace {

namespace messages = process_messages;

// A request message with a fresh id; answers the id.
CefRefPtr<CefProcessMessage> CreateRequest(const char* name, int* id) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  *id = genMsgId();
  // The id travels in the message because the callback waits under (reply name, id); a reply can
  // be matched to its entry only through that number.
  message->GetArgumentList()->SetInt(messages::kRequestId, *id);
  return message;
}

// Must run during the page's call, since it records the context current at that moment. A value
// that is no function files nothing, and the callers still send their request. The value is used
// without a null test, so Arg has to give one even for an index past the end.
void FileIfFunction(const char* reply, int id, CefRefPtr<CefV8Value> function) {
  if (function->IsFunction())
    FileCallback(CallbackKey(reply, id), CefV8Context::GetCurrentContext(), function);
}

}  // namespace

bool MyV8Handler::onCallSetCookie(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  // Checked before CreateRequest, so a refused call uses up no id.
  if (arguments.size() < 2) {
    util::error("setCookie args size < 2");
    return true;
  }
  int id = 0;
  CefRefPtr<CefProcessMessage> message = CreateRequest(MSG_SET_COOKIE, &id);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetString(messages::set_cookie::kCookie, ArgText(arguments, 0));
  list->SetString(messages::set_cookie::kValue, ArgText(arguments, 1));
  // With two arguments the age slot stays unwritten instead of being set to 0, so an omitted age
  // differs from a given one.
  if (arguments.size() > 2)
    list->SetInt(messages::set_cookie::kMaxAge, ArgInt(arguments, 2));
  // Filed before Send, so that the entry exists by the time a reply can come.
  FileIfFunction(MSG_SET_COOKIE, id, Arg(arguments, 3));
  Send(message);
  return false;
}

// The callback is the first argument. Without one the request still goes out, but no entry waits
// for its reply.
bool MyV8Handler::onCallGetCookie(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  int id = 0;
  CefRefPtr<CefProcessMessage> message = CreateRequest(MSG_GET_COOKIE, &id);
  FileIfFunction(MSG_GET_COOKIE, id, Arg(arguments, 0));
  Send(message);
  return false;
}

// Carries an id like the other requests, but files no callback: the page is not told when the
// cookies are gone.
bool MyV8Handler::onCallClearCookie(const CefString& name,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  int id = 0;
  Send(CreateRequest(MSG_CLEAR_COOKIE, &id));
  return false;
}

bool MyV8Handler::onCallStartUpdate(const CefString& name,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  int id = 0;
  CefRefPtr<CefProcessMessage> message = CreateRequest(MSG_UPDATE_DOWNLOAD, &id);
  // The id is already taken here: if a short call drew 5, nothing is sent and the next request
  // carries 6.
  if (arguments.size() < 3)
    return true;
  if (Arg(arguments, 0)->IsString())
    message->GetArgumentList()->SetString(messages::update_download::kText, ArgText(arguments, 0));
  // One id serves two keys that differ in the reply name, so progress and result reach separate
  // functions.
  FileIfFunction(MSG_UPDATE_DOWNLOAD_PROGRESS, id, Arg(arguments, 1));
  FileIfFunction(MSG_UPDATE_DOWNLOAD_RESULT, id, Arg(arguments, 2));
  Send(message);
  return true;
}

// Sends a fresh id, not the one onCallStartUpdate drew, and leaves the callbacks filed there in
// place.
bool MyV8Handler::onCallCancelUpdate(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  util::log("cancelUpdate");
  int id = 0;
  Send(CreateRequest(MSG_UPDATE_EXIT, &id));
  return true;
}
