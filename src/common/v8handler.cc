/*
 * Receives the calls that page script makes on the native objects and passes each to the member
 * that serves it. Script enters through Execute, which looks the name up in kRoutes and calls the
 * member pointer stored beside it, so the table alone decides which names are served. Send and
 * SendNamed lead the other way, from the handler to the browser process. When a script context
 * goes away, OnContextReleased drops the callbacks filed under it in callback_map_ and destroys
 * the media cores if this handler has initialised one.
 */
#include "src/common/v8handler.h"

#include <utility>

#include "src/common/util/util.h"
#include "src/common/util/value_def.h"
#include "src/common/v8handler/v8handler_state.h"

// The dispatch order of the page functions; "checkUpdate" has no route.
const MyV8Handler::Route MyV8Handler::kRoutes[] = {
    {FUNC_LOAD_VINTREL, &MyV8Handler::onCallLoad},
    {FUNC_INIT_CORE, &MyV8Handler::onCallInitCore},
    {FUNC_DESTROY_CORE, &MyV8Handler::onCallDestroyCore},
    {FUNC_START_ROOM, &MyV8Handler::onCallStartRoom},
    {FUNC_STOP_ROOM, &MyV8Handler::onCallStopRoom},
    {FUNC_SEND_SIGNAL_MESSAGE, &MyV8Handler::onCallSendSignalMessage},
    {FUNC_SEND_AUDIO_DATA, &MyV8Handler::onCallSendAudioData},
    {FUNC_SEND_VIDEO_DATA, &MyV8Handler::onCallSendVideoData},
    {FUNC_SET_CAMERA_CTRL, &MyV8Handler::onCallSetCameraCtrl},
    {FUNC_SET_MICPHONE_CTRL, &MyV8Handler::onCallSetMicphoneCtrl},
    {FUNC_SET_SPEAKER_CTRL, &MyV8Handler::onCallSetSpeakerCtrl},
    {FUNC_SET_LOG_LEVEL, &MyV8Handler::onCallSetLogLevel},
    {FUNC_REGISTER_SIGNAL_COMMON_CB, &MyV8Handler::onCallRegisterSignalCommonCallBack},
    {FUNC_REGISTER_AUDIO_DATA_CB, &MyV8Handler::onCallRegisterAudioDataCallBack},
    {FUNC_REGISTER_VIDEO_DATA_CB, &MyV8Handler::onCallRegisterVideoDataCallBack},
    {FUNC_REGISTER_DEVICE_COMMON_CB, &MyV8Handler::onCallRegisterDeviceCommonCallBack},
    {FUNC_REGISTER_CORE_COMMON_CB, &MyV8Handler::onCallRegisterCoreCommonCallBack},
    {FUNC_REGISTER_NETWORK_COMMON_CB, &MyV8Handler::onCallRegisterNetworkCommonCallBack},
    {FUNC_REGISTER_LOG_COMMON_CB, &MyV8Handler::onCallRegisterLogCommonCallBack},
    {FUNC_IS_SUPPORT_FACE_DETECT, &MyV8Handler::onCallIsSupportFaceDetect},
    {FUNC_SET_COOKIE, &MyV8Handler::onCallSetCookie},
    {FUNC_GET_COOKIE, &MyV8Handler::onCallGetCookie},
    {FUNC_CLEAR_COOKIE, &MyV8Handler::onCallClearCookie},
    {FUNC_GET_VERSION, &MyV8Handler::onCallGetVersion},
    {FUNC_GET_MACHINEID, &MyV8Handler::onCallGetMachineID},
    {FUNC_GET_CHANNELID, &MyV8Handler::onCallGetChannelID},
    {FUNC_GET_OSVERSION, &MyV8Handler::onCallGetOSVersion},
    {FUNC_GET_CONFIG, &MyV8Handler::onCallGetConfig},
    {FUNC_START_UPDATE, &MyV8Handler::onCallStartUpdate},
    {FUNC_CANCEL_UPDATE, &MyV8Handler::onCallCancelUpdate},
    {FUNC_RELOAD, &MyV8Handler::onCallReload},
    {FUNC_OPEN_CLASS, &MyV8Handler::onCallOpenClass},
    {FUNC_LOGOUT, &MyV8Handler::onCallLogout},
    {FUNC_GET_HOMEWORK_STATE, &MyV8Handler::onCallGetHomeworkState},
    {FUNC_DOWNLOAD_HOMEWORK, &MyV8Handler::onCallDownloadHomework},
    {FUNC_SET_OPEN_CLASS_CB, &MyV8Handler::onCallSetOpenClassCallback},
    {FUNC_SET_LOGOUT_CB, &MyV8Handler::onCallSetLogoutCallback},
    {FUNC_SET_NET_ERROR_CB, &MyV8Handler::onCallSetNetErrorCallback},
    {FUNC_SET_WIN_SIZE, &MyV8Handler::onCallSetWinSize},
    {FUNC_IS_WINDOWS, &MyV8Handler::onCallIsWindows},
    {FUNC_GET_SCREEN_WIDTH, &MyV8Handler::onCallGetScreenWidth},
    {FUNC_GET_SCREEN_HEIGHT, &MyV8Handler::onCallGetScreenHeight},
    {FUNC_SET_JS_CB, &MyV8Handler::onCallSetJsCallback},
    {FUNC_EXIT_CLASSROOM, &MyV8Handler::onCallExitClassRoom},
    {FUNC_SWITCH_TO_DB, &MyV8Handler::onCallSwitchToDb},
    {FUNC_SWITCH_TO_NA, &MyV8Handler::onCallSwitchToNA},
    {FUNC_LOG, &MyV8Handler::onCallLog},
    {FUNC_OPEN_EXTERNAL, &MyV8Handler::onCallOpenExternal},
    {FUNC_ON_PAGE_CHANGE, &MyV8Handler::onCallOnPageChange},
    {FUNC_CMD, &MyV8Handler::onCallCmd},
    {FUNC_SWITCHLINE, &MyV8Handler::onCallSwitchLine},
    {FUNC_SET_WINDOW_TITLE, &MyV8Handler::onCallSetWindowTitle},
    {FUNC_MAXIMIZE, &MyV8Handler::onCallSetMax},
    {FUNC_MINIMIZE, &MyV8Handler::onCallSetMin},
    {FUNC_RESTORE, &MyV8Handler::onCallSetRestore},
    {FUNC_SET_CURRENT_DEVICE, &MyV8Handler::onCallSetCurrentDevice},
    {FUNC_IS_SUPPORT_FEATURE, &MyV8Handler::onCallIsSupportFeature},
    {FUNC_GET_FACE_VENDOR, &MyV8Handler::onCallGetFaceVendor},
    {FUNC_OPEN_SNAPSHOT, &MyV8Handler::onCallOpenSnapshot},
    {FUNC_HTTP_DOWNLOAD, &MyV8Handler::onHttpDownload},
    {FUNC_HTTP_IS_DOWNLOADED, &MyV8Handler::onHttpIsDownloaded},
    {FUNC_HTTP_REMOVE_FILE, &MyV8Handler::onHttpRemoveDownloadFile},
    {FUNC_HTTP_READ_DATA, &MyV8Handler::onHttpReadDownloadFile},
    {FUNC_DOWNLOAD_FILE, &MyV8Handler::onCallDownloadFile},
    {FUNC_DETECT_FILE_EXIST, &MyV8Handler::onCallDetectFileExist},
    {FUNC_STOP_DOWNLOAD, &MyV8Handler::onCallStopDownload},
    {FUNC_DOWNLOAD_STICKERS, &MyV8Handler::onCallDownloadSticker},
    {FUNC_DETECT_STICKER_EXIST, &MyV8Handler::onCallDetectStickerExist},
    {FUNC_SET_EVENT_CALLBACK, &MyV8Handler::onSetEventCallback},
    {FUNC_SET_FACE_VENDOR, &MyV8Handler::onSetFaceVendor},
};

// The parameters are taken by value and moved into the members, so a caller that passes
// temporaries pays for no second copy. A null browser is accepted: Send tests for it at each use.
MyV8Handler::MyV8Handler(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefV8Context> context,
                         std::string version,
                         std::string channel_id,
                         std::string config,
                         std::string face_vendor)
    : browser_(std::move(browser)),
      context_(std::move(context)),
      version_(std::move(version)),
      channel_id_(std::move(channel_id)),
      config_(std::move(config)),
      face_vendor_(std::move(face_vendor)) {}

// Compares the name with the routes from the top and returns whatever the matching member returns.
// For "initCore" the first entry, "load", fails and the second matches, so onCallInitCore runs
// with the same five parameters. The first match wins, which means a second route with the same
// name would never be reached.
bool MyV8Handler::Execute(const CefString& name,
                          CefRefPtr<CefV8Value> object,
                          const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>& retval,
                          CefString& exception) {
  for (const Route& route : kRoutes) {
    // The member pointer needs an object to be called on, hence this->*; the parentheses are
    // required because the call operator binds tighter than ->*.
    if (name == route.name)
      return (this->*route.member)(name, object, arguments, retval, exception);
  }
  // The name comes from the page, so it is passed as an argument and a percent sign in it is
  // printed as text. The temporary string from ToString() lives until the whole call has ended,
  // which keeps the c_str() pointer valid while the line is formatted.
  util::error("Function does not exist. %s", name.ToString().c_str());
  return false;
}

// Works on callback_map_, which is not a member of this class, so it may only remove the entries
// of the given context and has to leave all others in place. This happens before the media cores
// are destroyed.
void MyV8Handler::OnContextReleased(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefV8Context> context) {
  // The loop header has no increment because erase already returns the iterator after the removed
  // entry; advancing again would skip one entry, or step past the end after the last.
  for (auto it = callback_map_.begin(); it != callback_map_.end();) {
    // The first half of each mapped pair is the context the callback was filed in. IsSame compares
    // the underlying V8 contexts, since two CefRefPtr wrappers can stand for one context and
    // differ as pointers. An entry without a context is kept.
    CefRefPtr<CefV8Context> filed = it->second.first;
    if (filed && filed->IsSame(context))
      it = callback_map_.erase(it);
    else
      ++it;
  }
  // The flag belongs to this handler, so the release of a frame that never initialised a core
  // leaves the cores alone.
  if (core_initialised_)
    DestroyMediaCores();
}

// Without a browser the message is dropped silently, and the caller gets no sign of it.
void MyV8Handler::Send(CefRefPtr<CefProcessMessage> message) {
  if (browser_)
    browser_->SendProcessMessage(PID_BROWSER, message);
}

// Serves messages whose name says everything. One with arguments has to be created and filled by
// the caller, then given to Send.
void MyV8Handler::SendNamed(const char* name) {
  Send(CefProcessMessage::Create(name));
}
