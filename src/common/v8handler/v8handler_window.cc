// Fire-and-forget window, page and log requests, and opening external targets.
#include "include/cef_crash_util.h"
#include "src/common/v8handler/external_opener.h"
#include "src/common/util/value_def.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"

namespace {

namespace messages = process_messages;

// Builds a message with one text at the given index and leaves sending to the caller, which may
// add further arguments first.
CefRefPtr<CefProcessMessage> MessageWithText(const char* name, int index, const std::string& text) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  message->GetArgumentList()->SetString(index, text);
  return message;
}

}  // namespace

// Acts on browser_ directly instead of sending a message; without a browser the call does nothing
// and still returns true.
bool MyV8Handler::onCallReload(const CefString& name,
                               CefRefPtr<CefV8Value> object,
                               const CefV8ValueList& arguments,
                               CefRefPtr<CefV8Value>& retval,
                               CefString& exception) {
  if (browser_)
    browser_->Reload();
  return true;
}

// The number of arguments is not checked, so ArgInt decides what is sent for a missing or
// non-numeric size. The message has no request id, since no reply is awaited.
bool MyV8Handler::onCallSetWinSize(const CefString& name,
                                   CefRefPtr<CefV8Value> object,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(MSG_SET_WIN_SIZE);
  message->GetArgumentList()->SetInt(messages::set_win_size::kWidth, ArgInt(arguments, 0));
  message->GetArgumentList()->SetInt(messages::set_win_size::kHeight, ArgInt(arguments, 1));
  Send(message);
  return false;
}

// Only the first argument is logged: log("a", "b") sends "a". An empty call sends nothing and
// returns true, whereas a sent line returns false.
bool MyV8Handler::onCallLog(const CefString& name,
                            CefRefPtr<CefV8Value> object,
                            const CefV8ValueList& arguments,
                            CefRefPtr<CefV8Value>& retval,
                            CefString& exception) {
  if (arguments.empty())
    return true;
  Send(MessageWithText(MSG_LOG_TO_FILE, messages::log_to_file::kText, ArgText(arguments, 0)));
  return false;
}

// The text goes straight to client::OpenExternal, with no message sent from here. As with
// onCallLog, true means there was no argument and nothing was opened.
bool MyV8Handler::onCallOpenExternal(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  if (arguments.empty())
    return true;
  client::OpenExternal(ArgText(arguments, 0));
  return false;
}

// Reports the page named by the first argument; a call without arguments is dropped, so it never
// becomes a report with a made-up page.
bool MyV8Handler::onCallOnPageChange(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  if (arguments.empty())
    return true;
  Send(MessageWithText(MSG_ON_PAGE_CHANGE, messages::on_page_change::kPage, ArgText(arguments, 0)));
  return false;
}

// A small dispatcher on the first argument, with the command's own values following it:
// cmd("setStudentId", "42") sets the crash key to 42 and then sends 42 in a message. Names are
// compared exactly, and an unknown one is ignored without a log line. A new command needs its own
// branch here.
bool MyV8Handler::onCallCmd(const CefString& name,
                            CefRefPtr<CefV8Value> object,
                            const CefV8ValueList& arguments,
                            CefRefPtr<CefV8Value>& retval,
                            CefString& exception) {
  // Read without a count check, so a call with no arguments also goes through the comparisons
  // below.
  const std::string command = ArgText(arguments, 0);
  if (command == "crash_flash") {
    SendNamed(MSG_ON_CRASH_FLASH);
  } else if (command == "setStudentId") {
    // Read once, so that the crash key and the message carry the same text.
    const std::string student_id = ArgText(arguments, 1);
    // Set first, so that a crash caused by the message still names the student.
    CefSetCrashKeyValue("studentId", student_id);
    Send(MessageWithText(MSG_ON_SET_STUDENT_ID, messages::set_student_id::kStudentId, student_id));
  }
  // Known and unknown commands return the same value, so the page can't tell from it whether
  // anything was done.
  return false;
}

// Unlike onCallLog, it does not test for an empty list: a call without arguments still sends a
// title message, with the text ArgText gives for a missing value.
bool MyV8Handler::onCallSetWindowTitle(const CefString& name,
                                       CefRefPtr<CefV8Value> object,
                                       const CefV8ValueList& arguments,
                                       CefRefPtr<CefV8Value>& retval,
                                       CefString& exception) {
  Send(MessageWithText(MSG_SET_WINDOW_TITLE, messages::set_window_title::kTitle,
                       ArgText(arguments, 0)));
  return false;
}

// The message name alone says what to do, so no arguments are filled in. The call returns without
// waiting for the window to change.
bool MyV8Handler::onCallSetMax(const CefString& name,
                               CefRefPtr<CefV8Value> object,
                               const CefV8ValueList& arguments,
                               CefRefPtr<CefV8Value>& retval,
                               CefString& exception) {
  SendNamed(MSG_MAXIMIZE);
  return false;
}

// Works like onCallSetMax with a different message name; the page's arguments are ignored.
bool MyV8Handler::onCallSetMin(const CefString& name,
                               CefRefPtr<CefV8Value> object,
                               const CefV8ValueList& arguments,
                               CefRefPtr<CefV8Value>& retval,
                               CefString& exception) {
  SendNamed(MSG_MINIMIZE);
  return false;
}

// Third of the window state requests. The current state is not looked at, so the message goes out
// even if the window is already restored.
bool MyV8Handler::onCallSetRestore(const CefString& name,
                                   CefRefPtr<CefV8Value> object,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  SendNamed(MSG_RESTORE);
  return false;
}

// Passes on two texts in the order given. The helper fills the first slot and the second is added
// here.
bool MyV8Handler::onCallSetCurrentDevice(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  CefRefPtr<CefProcessMessage> message = MessageWithText(
      MSG_SET_CURRENT_DEVICE, messages::set_current_device::kFirst, ArgText(arguments, 0));
  // Has to come before Send, which takes the message as it then stands.
  message->GetArgumentList()->SetString(messages::set_current_device::kSecond,
                                        ArgText(arguments, 1));
  Send(message);
  return false;
}

// Returns true after sending, where the other message senders here return false; no snapshot
// result is passed back through retval.
bool MyV8Handler::onCallOpenSnapshot(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  SendNamed(MSG_OPEN_SNAPSHOT);
  return true;
}
