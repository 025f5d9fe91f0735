// Page downloads. Neither the worker downloads nor the browser-run ones are
// bridged yet: each function answers as it does when its work fails, and
// callbacks still arrive later, on the renderer thread, never inside the call.
#include "src/common/util/util.h"
#include "src/common/util/value_def.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler_args.h"
#include "src/common/v8handler_tasks.h"

namespace {

// The string can be made before any context is entered, since only objects, arrays and the like
// need one. A function argument that is no function is let through here; the posted runner drops
// it.
void PostText(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function, const char* text) {
  PostPageCall(context, function, {CefV8Value::CreateString(text)});
}

}  // namespace

// Tells the fifth argument "download fail". There is no count check: Arg is asked for index 4 even
// in a shorter call, and the posted task does nothing if what it gets is no function. The callback
// runs in context_, the handler's own context.
bool MyV8Handler::onHttpDownload(const CefString& name,
                                 CefRefPtr<CefV8Value> object,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval,
                                 CefString& exception) {
  PostText(context_, Arg(arguments, 4), "download fail");
  return false;
}

// Calls the second argument without any values. At least three arguments are required although the
// third is not used here: a call with two gets no callback.
bool MyV8Handler::onHttpIsDownloaded(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  if (arguments.size() >= 3)
    PostPageCall(context_, Arg(arguments, 1), {});
  return false;
}

// The callback is the third argument, so the count check also guarantees that index 2 exists. No
// file is touched.
bool MyV8Handler::onHttpRemoveDownloadFile(const CefString& name,
                                           CefRefPtr<CefV8Value> object,
                                           const CefV8ValueList& arguments,
                                           CefRefPtr<CefV8Value>& retval,
                                           CefString& exception) {
  if (arguments.size() >= 3)
    PostText(context_, Arg(arguments, 2), "remove file fail");
  return false;
}

// Same shape as onHttpRemoveDownloadFile, with its own failure text; shorter calls end without a
// callback.
bool MyV8Handler::onHttpReadDownloadFile(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  if (arguments.size() >= 3)
    PostText(context_, Arg(arguments, 2), "read file fail");
  return false;
}

// Ends at once: retval stays unset, no callback is posted, and no id is drawn from genDownloadId.
bool MyV8Handler::onCallDownloadFile(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  return false;
}

// Forwards everything unchanged, so whatever onCallDownloadFile does applies to stickers too.
bool MyV8Handler::onCallDownloadSticker(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  return onCallDownloadFile(name, object, arguments, retval, exception);
}

// No download is started in this handler, so there is nothing to stop and the arguments are not
// read.
bool MyV8Handler::onCallStopDownload(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  return false;
}

// Leaves retval unset, so the page gets neither true nor false about the file.
bool MyV8Handler::onCallDetectFileExist(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  return false;
}

// A short call is only logged, for example with a trailing 1 for a single argument, and then ends
// like a complete one.
bool MyV8Handler::onCallDetectStickerExist(const CefString& name,
                                           CefRefPtr<CefV8Value> object,
                                           const CefV8ValueList& arguments,
                                           CefRefPtr<CefV8Value>& retval,
                                           CefString& exception) {
  if (arguments.size() < 2)
    util::error("onCallDetectStickerExist args_count < 2 %d", static_cast<int>(arguments.size()));
  return false;
}

// Passes progress reports to their handler by message name. The return value is false in either
// case, so a caller learns from handled alone whether the message was taken; for other names
// handled keeps the value it came in with.
bool MyV8Handler::OnRecieveRenderMessage(CefRefPtr<CefBrowser> browser,
                                         CefProcessId source_process,
                                         CefRefPtr<CefProcessMessage> message,
                                         bool& handled) {
  if (message->GetName() == MSG_DOWNLOAD_FILE_PROGRESS)
    onMsgDownloadFileProgress(browser, source_process, message, handled);
  return false;
}

void MyV8Handler::onMsgDownloadFileProgress(CefRefPtr<CefBrowser> browser,
                                            CefProcessId source_process,
                                            CefRefPtr<CefProcessMessage> message,
                                            bool& handled) {
  // No download is ever pending yet, so every report is for an unknown URL:
  // handled, and dropped.
  handled = true;
}
