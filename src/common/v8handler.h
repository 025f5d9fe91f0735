#ifndef SRC_COMMON_V8HANDLER_H_
#define SRC_COMMON_V8HANDLER_H_

#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

// The native side of the page objects "ZaVozodu" and "Vintrel": one per
// frame, serving every function bound in that frame. Renderer thread only.
class MyV8Handler : public CefV8Handler {
 public:
  MyV8Handler(CefRefPtr<CefBrowser> browser,
              CefRefPtr<CefV8Context> context,
              std::string version,
              std::string channel_id,
              std::string config,
              std::string face_vendor);

  // Hands the call to the member of the function's name; an unknown name is
  // logged and answers false (the page gets undefined).
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

  // Drops the pending replies filed in context; tears the media cores down
  // when this frame initialised one.
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context);

  // Download reports of the browser process; always answers false, sets
  // handled for "msg_download_file_progress".
  bool OnRecieveRenderMessage(CefRefPtr<CefBrowser> browser,
                              CefProcessId source_process,
                              CefRefPtr<CefProcessMessage> message,
                              bool& handled);

  bool JsGetHomeworkState(CefRefPtr<CefV8Value> object,
                          const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>& retval,
                          CefString& exception);
  bool JsDownloadHomework(CefRefPtr<CefV8Value> object,
                          const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>& retval,
                          CefString& exception);

 private:
  // Every page function's member has exactly Execute's parameters.
  typedef bool PageFunction(const CefString& name,
                            CefRefPtr<CefV8Value> object,
                            const CefV8ValueList& arguments,
                            CefRefPtr<CefV8Value>& retval,
                            CefString& exception);
  struct Route {
    const char* name;
    PageFunction MyV8Handler::*member;
  };
  static const Route kRoutes[];

  // Media library (v8handler_media.cc).
  PageFunction onCallLoad, onCallInitCore, onCallDestroyCore, onCallStartRoom, onCallStopRoom,
      onCallSendSignalMessage, onCallSendAudioData, onCallSendVideoData, onCallSetCameraCtrl,
      onCallSetMicphoneCtrl, onCallSetSpeakerCtrl, onCallSetLogLevel,
      onCallRegisterSignalCommonCallBack, onCallRegisterAudioDataCallBack,
      onCallRegisterVideoDataCallBack, onCallRegisterDeviceCommonCallBack,
      onCallRegisterCoreCommonCallBack, onCallRegisterNetworkCommonCallBack,
      onCallRegisterLogCommonCallBack, onCallIsSupportFaceDetect, onSetFaceVendor;
  // Requests with replies (v8handler_requests.cc).
  PageFunction onCallSetCookie, onCallGetCookie, onCallClearCookie, onCallStartUpdate,
      onCallCancelUpdate;
  // Local answers (v8handler_queries.cc).
  PageFunction onCallGetVersion, onCallGetMachineID, onCallGetChannelID, onCallGetOSVersion,
      onCallGetConfig, onCallIsWindows, onCallGetScreenWidth, onCallGetScreenHeight,
      onCallIsSupportFeature, onCallGetFaceVendor;
  // Page-level callbacks (v8handler_callbacks.cc).
  PageFunction onCallOpenClass, onCallLogout, onCallSetOpenClassCallback, onCallSetLogoutCallback,
      onCallSetNetErrorCallback, onCallSetJsCallback, onCallExitClassRoom, onCallSwitchToDb,
      onCallSwitchToNA, onCallSwitchLine, onSetEventCallback;
  // Window, page and log requests (v8handler_window.cc).
  PageFunction onCallReload, onCallSetWinSize, onCallLog, onCallOpenExternal, onCallOnPageChange,
      onCallCmd, onCallSetWindowTitle, onCallSetMax, onCallSetMin, onCallSetRestore,
      onCallSetCurrentDevice, onCallOpenSnapshot;
  // Downloads (v8handler_downloads.cc) and homework (v8handler_homework.cc).
  PageFunction onHttpDownload, onHttpIsDownloaded, onHttpRemoveDownloadFile, onHttpReadDownloadFile,
      onCallDownloadFile, onCallDetectFileExist, onCallStopDownload, onCallDownloadSticker,
      onCallDetectStickerExist, onCallGetHomeworkState, onCallDownloadHomework;

  void onMsgDownloadFileProgress(CefRefPtr<CefBrowser> browser,
                                 CefProcessId source_process,
                                 CefRefPtr<CefProcessMessage> message,
                                 bool& handled);
  // Has the media library destroy every core (v8handler_media.cc).
  void DestroyMediaCores();
  // Sends the message to the browser process through browser_.
  void Send(CefRefPtr<CefProcessMessage> message);
  // Sends a message of that name without arguments.
  void SendNamed(const char* name);

  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefV8Context> context_;
  std::string version_;
  std::string channel_id_;
  std::string config_;
  std::string face_vendor_;
  bool core_initialised_ = false;

  IMPLEMENT_REFCOUNTING(MyV8Handler);
  DISALLOW_COPY_AND_ASSIGN(MyV8Handler);
};

#endif  // SRC_COMMON_V8HANDLER_H_
