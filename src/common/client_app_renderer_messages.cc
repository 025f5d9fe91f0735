// Messages from the browser process: replies to the page's requests,
// notices for the page-level callbacks and download reports.
#include <functional>

#include "include/cef_parser.h"
#include "src/common/client_app_renderer.h"
#include "src/common/util/value_def.h"
#include "src/common/v8handler/v8handler_callbacks.h"
#include "src/common/v8handler/v8handler_state.h"
#include "src/common/v8handler/v8handler_tasks.h"
#include "src/common/media/vintrel_callback.h"

namespace client {
namespace {

namespace messages = process_messages;

// Building is put off until Reply makes the call, so a reply that finds no callback creates no V8
// values.
typedef std::function<CefV8ValueList()> ArgumentBuilder;

// Calls the function filed under (name, id) inside its saved context; a bool
// result becomes handled. The arguments are built inside the context, since
// objects need one. With erase false the entry stays for the next report.
void Reply(const std::string& name,
           int id,
           const ArgumentBuilder& build_arguments,
           bool erase,
           bool& handled) {
  // With nothing filed under the key, handled keeps the caller's value, so a late or repeated
  // reply is dropped and answered with false.
  if (callback_map_.empty())
    return;
  // The name is that of the reply message, so a request must be filed under its reply's name and
  // its own id. Equal ids under two different names do not collide.
  const CallbackKey key(name, id);
  auto it = callback_map_.find(key);
  if (it == callback_map_.end())
    return;
  // Copies: the page function may file requests or move entries meanwhile.
  CefRefPtr<CefV8Context> context = it->second.first;
  CefRefPtr<CefV8Value> function = it->second.second;
  CefRefPtr<CefV8Value> result = CallInContext(context, function, build_arguments);
  // A page function that returns undefined or anything else but a bool leaves handled as it was,
  // as does a call that gave no result.
  if (result && result->IsBool())
    handled = result->GetBoolValue();
  // Erases by key and not through the iterator, which is no longer valid if the page function
  // removed this entry during the call.
  if (erase)
    callback_map_.erase(key);
}

// Replies [id, text] with the text as the page function's one argument, and
// answers the text.
CefString ReplyWithText(CefRefPtr<CefProcessMessage> message, int text_index, bool& handled) {
  // Fits only messages that carry the id at kRequestId; the others read their own id index and
  // call Reply themselves.
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // Taken out before the call because it is used twice: the builder holds a copy, and the caller
  // gets it even when no callback was waiting.
  const CefString text = list->GetString(text_index);
  Reply(
      message->GetName(), list->GetInt(messages::kRequestId),
      [text] { return CefV8ValueList{CefV8Value::CreateString(text)}; }, true, handled);
  return text;
}

CefV8ValueList NoArguments() {
  return {};
}

// One object with the dictionary's keys and their values as strings; an
// empty one when the reply carried no dictionary.
CefV8ValueList CookieObject(CefRefPtr<CefListValue> list) {
  // Created before the type check, so the page function receives an object in either case and need
  // not test for a missing argument.
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  if (list->GetType(messages::get_cookie::kCookies) == VTYPE_DICTIONARY) {
    CefRefPtr<CefDictionaryValue> cookies = list->GetDictionary(messages::get_cookie::kCookies);
    CefDictionaryValue::KeyList keys;
    cookies->GetKeys(keys);
    for (const CefString& key : keys) {
      object->SetValue(key, CefV8Value::CreateString(cookies->GetString(key)),
                       V8_PROPERTY_ATTRIBUTE_NONE);
    }
  }
  return {object};
}

// An update download result whose "success" is the integer 1.
bool IsSuccessfulDownload(const CefString& text) {
  // The strict parser gives null for malformed text, which counts as no success, as does valid
  // JSON that is not an object, such as [1].
  CefRefPtr<CefValue> value = CefParseJSON(text, JSON_PARSER_RFC);
  if (!value || value->GetType() != VTYPE_DICTIONARY)
    return false;
  CefRefPtr<CefDictionaryValue> result = value->GetDictionary();
  // The type is tested first, so {"success":1} passes while {"success":true} and {"success":"1"}
  // do not.
  return result->GetType("success") == VTYPE_INT && result->GetInt("success") == 1;
}

}  // namespace

// Looks the message's name up in a table and runs the first match, which ends the search. Download
// file progress is kept out of the table because the main frame's handler takes it, not a method
// of this class. A name that is neither is answered with false.
bool ClientAppRenderer::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                                 CefProcessId source_process,
                                                 CefRefPtr<CefProcessMessage> message) {
  // Static, so the table is built once and not for each message. A new message needs a row here as
  // well as its method; without the row it falls through to the check below the loop.
  static const struct {
    const char* name;
    MessageHandler handler;
  } kRoutes[] = {
      {MSG_SET_COOKIE, &ClientAppRenderer::onMsgSetCookie},
      {MSG_GET_COOKIE, &ClientAppRenderer::onMsgGetCookie},
      {MSG_UPDATE_AVAILABLE, &ClientAppRenderer::onMsgUpdateAvailable},
      {MSG_UPDATE_DOWNLOAD_PROGRESS, &ClientAppRenderer::onMsgUpdateDownloadProgress},
      {MSG_UPDATE_DOWNLOAD_RESULT, &ClientAppRenderer::onMsgUpdateDownloadResult},
      {MSG_SHOW_ERR_PAGE, &ClientAppRenderer::onMsgShowErrPage},
      {MSG_POPUP_URL, &ClientAppRenderer::onMsgPopupUrl},
      {MSG_SC_MSG, &ClientAppRenderer::onMsgSCMsg},
      {MSG_OPEN_CLASS, &ClientAppRenderer::onMsgOpenClass},
      {MSG_MENU_ADVICE, &ClientAppRenderer::onMsgMenuAdvice},
      {MSG_FACE_VENDOR, &ClientAppRenderer::onMsgFaceVendor},
      {MSG_HEART_ACK, &ClientAppRenderer::onMsgHeartAck},
  };
  bool handled = false;
  const CefString name = message->GetName();
  for (const auto& route : kRoutes) {
    if (name == route.name) {
      (this->*route.handler)(browser, source_process, message, handled);
      return handled;
    }
  }
  if (name != MSG_DOWNLOAD_FILE_PROGRESS)
    return handled;
  // Without a main frame handler the report is dropped and the answer stays false.
  if (CefRefPtr<MyV8Handler> main_handler = MainFrameHandler(browser))
    main_handler->OnRecieveRenderMessage(browser, source_process, message, handled);
  return handled;
}

// Gives null for a null browser, for one with no main frame, and for a main frame whose context
// has not been created or is already released, so callers must test the result.
CefRefPtr<MyV8Handler> ClientAppRenderer::MainFrameHandler(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefFrame> main_frame = browser ? browser->GetMainFrame() : nullptr;
  if (!main_frame)
    return nullptr;
  auto it = handler_map_.find(FrameKey(main_frame));
  // Uses find and not the index operator, which would leave an empty entry behind for a frame
  // without a handler.
  return it == handler_map_.end() ? nullptr : it->second;
}

void ClientAppRenderer::onMsgSetCookie(CefRefPtr<CefBrowser> browser,
                                       CefProcessId source_process,
                                       CefRefPtr<CefProcessMessage> message,
                                       bool& handled) {
  // The page function gets no arguments; being called is itself the news that the cookie request
  // was answered.
  const int id = message->GetArgumentList()->GetInt(messages::set_cookie::kId);
  Reply(message->GetName(), id, NoArguments, true, handled);
}

void ClientAppRenderer::onMsgGetCookie(CefRefPtr<CefBrowser> browser,
                                       CefProcessId source_process,
                                       CefRefPtr<CefProcessMessage> message,
                                       bool& handled) {
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  const int id = list->GetInt(messages::get_cookie::kId);
  // The lambda holds its own reference to the list, so the dictionary is still there when the
  // object is built inside the context.
  Reply(
      message->GetName(), id, [list] { return CookieObject(list); }, true, handled);
}

void ClientAppRenderer::onMsgUpdateAvailable(CefRefPtr<CefBrowser> browser,
                                             CefProcessId source_process,
                                             CefRefPtr<CefProcessMessage> message,
                                             bool& handled) {
  // The returned text is of no use here; only the download result goes on to inspect it.
  ReplyWithText(message, messages::update_available::kText, handled);
}

void ClientAppRenderer::onMsgUpdateDownloadProgress(CefRefPtr<CefBrowser> browser,
                                                    CefProcessId source_process,
                                                    CefRefPtr<CefProcessMessage> message,
                                                    bool& handled) {
  namespace progress_message = messages::update_download_progress;
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  const int id = list->GetInt(progress_message::kId);
  // Decides only whether the callback is kept and is not passed to the page, which gets the
  // separate kFinished value as its first argument.
  const int done = list->GetInt(progress_message::kDone);
  // The order here is the order of the page function's arguments. With finished 0, total 2048,
  // done 512 and speed 256, the page function is called with (0, 2048, 512, 256).
  const int values[] = {
      list->GetInt(progress_message::kFinished), list->GetInt(progress_message::kTotalKb),
      list->GetInt(progress_message::kDoneKb), list->GetInt(progress_message::kKbps)};
  // Capturing by reference works because Reply has the call's result before it returns, while the
  // array still exists.
  auto progress = [&values] {
    CefV8ValueList arguments;
    for (int value : values)
      arguments.push_back(CefV8Value::CreateInt(value));
    return arguments;
  };
  // With done 0 the entry stays and the next report finds the same function; any other value
  // removes it after this last call.
  Reply(message->GetName(), id, progress, done != 0, handled);
}

void ClientAppRenderer::onMsgUpdateDownloadResult(CefRefPtr<CefBrowser> browser,
                                                  CefProcessId source_process,
                                                  CefRefPtr<CefProcessMessage> message,
                                                  bool& handled) {
  // The page hears the result before the install request is sent. The request depends on the text
  // alone, so it goes out even if no callback was filed, and whatever the page function returned.
  const CefString text = ReplyWithText(message, messages::update_download_result::kResult, handled);
  if (!browser || !IsSuccessfulDownload(text))
    return;
  CefRefPtr<CefProcessMessage> install = CefProcessMessage::Create(MSG_UPDATE_INSTALL);
  // The request gets a fresh id instead of reusing the download's, and no callback is filed for it
  // here.
  install->GetArgumentList()->SetInt(messages::update_install::kId, genMsgId());
  // Goes back to whichever process sent the result.
  browser->SendProcessMessage(source_process, install);
}

void ClientAppRenderer::onMsgShowErrPage(CefRefPtr<CefBrowser> browser,
                                         CefProcessId source_process,
                                         CefRefPtr<CefProcessMessage> message,
                                         bool& handled) {
  // The text goes to a page-level callback and not through Reply, so this message needs no request
  // id.
  callNetErrorCallback(message->GetArgumentList()->GetString(messages::show_err_page::kText));
}

void ClientAppRenderer::onMsgPopupUrl(CefRefPtr<CefBrowser> browser,
                                      CefProcessId source_process,
                                      CefRefPtr<CefProcessMessage> message,
                                      bool& handled) {
  callOpenPopupUrl(message->GetArgumentList()->GetString(messages::popup_url::kUrl));
}

void ClientAppRenderer::onMsgSCMsg(CefRefPtr<CefBrowser> browser,
                                   CefProcessId source_process,
                                   CefRefPtr<CefProcessMessage> message,
                                   bool& handled) {
  // The named string owns the characters whose pointer is passed on; that pointer is valid only
  // until this method returns.
  const std::string text =
      message->GetArgumentList()->GetString(messages::sc_msg::kText).ToString();
  // The callback takes signed char, so the cast changes the pointer's type but not the bytes.
  appLogCommonCallback(g_coreid, 0, reinterpret_cast<const signed char*>(text.c_str()));
}

void ClientAppRenderer::onMsgOpenClass(CefRefPtr<CefBrowser> browser,
                                       CefProcessId source_process,
                                       CefRefPtr<CefProcessMessage> message,
                                       bool& handled) {
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // A string and an integer can be created outside a context, unlike the object built for the
  // cookie reply, so no builder is needed. The page function gets the text first and the number
  // second.
  callOpenClass({CefV8Value::CreateString(list->GetString(messages::open_class::kText)),
                 CefV8Value::CreateInt(list->GetInt(messages::open_class::kValue))});
}

void ClientAppRenderer::onMsgMenuAdvice(CefRefPtr<CefBrowser> browser,
                                        CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message,
                                        bool& handled) {
  // The message is a bare signal: none of its arguments are read.
  callAdviceCallback();
}

void ClientAppRenderer::onMsgFaceVendor(CefRefPtr<CefBrowser> browser,
                                        CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message,
                                        bool& handled) {
  // Stored before the handler is looked up, so with no main frame handler the value still reaches
  // those made later, through OnContextCreated.
  face_vendor_ = message->GetArgumentList()->GetString(messages::face_vendor::kVendor).ToString();
  CefRefPtr<MyV8Handler> main_handler = MainFrameHandler(browser);
  if (!main_handler)
    return;
  // Execute needs somewhere to put its result and exception; neither is looked at afterwards.
  CefRefPtr<CefV8Value> retval = CefV8Value::CreateBool(false);
  CefString exception;
  // Takes the same route as a page's call to this function by name, but with a null object in
  // place of the one it was called on.
  main_handler->Execute(FUNC_SET_FACE_VENDOR, nullptr, {CefV8Value::CreateString(face_vendor_)},
                        retval, exception);
}

// The message is recognised and needs no action; the answer stays false.
void ClientAppRenderer::onMsgHeartAck(CefRefPtr<CefBrowser> browser,
                                      CefProcessId source_process,
                                      CefRefPtr<CefProcessMessage> message,
                                      bool& handled) {}

}  // namespace client
