// Values the renderer answers itself.
#include "src/common/util/config.h"
#include "src/common/util/util.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"

// Copies version_ into a new string. The answer is ready when the call returns, so it needs no
// request id, message or callback.
bool MyV8Handler::onCallGetVersion(const CefString& name,
                                   CefRefPtr<CefV8Value> object,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  retval = CefV8Value::CreateString(version_);
  return true;
}

// Not kept in a member: util::getMACAddr runs on each call, and the page's script waits until it
// returns.
bool MyV8Handler::onCallGetMachineID(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  retval = CefV8Value::CreateString(util::getMACAddr());
  return true;
}

// Answers from channel_id_ as it stands at the moment of the call; arguments are ignored.
bool MyV8Handler::onCallGetChannelID(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  retval = CefV8Value::CreateString(channel_id_);
  return true;
}

// Asks util::getOsVersion on each call and hands its text on unchanged.
bool MyV8Handler::onCallGetOSVersion(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  retval = CefV8Value::CreateString(util::getOsVersion());
  return true;
}

// config_ goes out as one string, neither parsed nor checked here, so a page that wants single
// settings has to take the text apart itself.
bool MyV8Handler::onCallGetConfig(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  retval = CefV8Value::CreateString(config_);
  return true;
}

// A fixed answer: no platform test is made.
bool MyV8Handler::onCallIsWindows(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  retval = CefV8Value::CreateBool(false);
  return true;
}

// The width is read anew on each call, so nothing here has to be refreshed when the screen
// changes.
bool MyV8Handler::onCallGetScreenWidth(const CefString& name,
                                       CefRefPtr<CefV8Value> object,
                                       const CefV8ValueList& arguments,
                                       CefRefPtr<CefV8Value>& retval,
                                       CefString& exception) {
  retval = CefV8Value::CreateInt(util::getScreenWidth());
  return true;
}

// Read separately from the width, so a page that asks for both gets two independent readings, not
// one snapshot.
bool MyV8Handler::onCallGetScreenHeight(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  retval = CefV8Value::CreateInt(util::getScreenHeight());
  return true;
}

// Tells the page whether a named feature is offered. The comparison is exact: "online_sticker"
// gives true, while "Online_Sticker" and the number 5 give false.
bool MyV8Handler::onCallIsSupportFeature(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  // Without arguments retval stays unset, so no bool is made for the page, yet the function still
  // returns true.
  if (arguments.empty()) {
    util::error("onCallIsSupportFeature args_count < 1 %d", static_cast<int>(arguments.size()));
    return true;
  }
  CefRefPtr<CefV8Value> feature = Arg(arguments, 0);
  const std::string text = feature->IsString() ? feature->GetStringValue().ToString() : "";
  // A new feature has to be added to this list. The IsString test keeps the answer false for other
  // types, whatever text stands in for them above.
  retval = CefV8Value::CreateBool(feature->IsString() &&
                                  (text == "halloween_sticker" || text == "online_sticker"));
  return true;
}

// Hands out the stored face_vendor_ as plain text; the JSON escaping that FaceConfigText applies
// to a vendor is not done here.
bool MyV8Handler::onCallGetFaceVendor(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  retval = CefV8Value::CreateString(face_vendor_);
  return true;
}
