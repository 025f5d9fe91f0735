/*
 * Declares the object that serves CEF both as the application and as its render process handler.
 * Frame events add and remove entries in the handler map, and messages from the browser process go
 * through one entry point to private methods of a common signature. Those methods answer callbacks
 * the page has filed, pass notices on, or update a stored string and the main frame's handler. The
 * strings must be filled by OnRenderThreadCreated before the first context is created, because
 * handlers take them at construction. The map and the strings have no lock.
 */
#ifndef SRC_COMMON_CLIENT_APP_RENDERER_H_
#define SRC_COMMON_CLIENT_APP_RENDERER_H_

#include <map>
#include <string>

#include "include/cef_render_process_handler.h"
#include "src/common/browser/client_app.h"
#include "src/common/v8handler.h"

namespace client {

// The helper's application object in a renderer process: binds the page
// objects into every frame and routes the browser process's messages.
// Renderer thread only.
class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  ClientAppRenderer();

  // CefApp
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  // Hands CEF this same object, so render events and messages share its map and strings.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

  // CefRenderProcessHandler
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  // Logs the address and answers false, so no navigation is stopped here.
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          NavigationType navigation_type,
                          bool is_redirect) override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  // Does nothing for a null frame or one without an entry, so a second release of the same frame
  // is ignored.
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  // Answers whether a reply function returned true, or the main frame took a
  // download report (client_app_renderer_messages.cc).
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // The frame's key in the handler map: the low 32 bits of its identifier.
  static int FrameKey(CefRefPtr<CefFrame> frame);

 private:
  // One signature lets a single table hold the message methods. The caller sets handled to false
  // first, so a method that leaves it alone answers false.
  typedef void (ClientAppRenderer::*MessageHandler)(CefRefPtr<CefBrowser> browser,
                                                    CefProcessId source_process,
                                                    CefRefPtr<CefProcessMessage> message,
                                                    bool& handled);

  // The handler of the browser's main frame, or null.
  CefRefPtr<MyV8Handler> MainFrameHandler(CefRefPtr<CefBrowser> browser);

  // Replies to the page's requests.
  void onMsgSetCookie(CefRefPtr<CefBrowser> browser,
                      CefProcessId source_process,
                      CefRefPtr<CefProcessMessage> message,
                      bool& handled);
  void onMsgGetCookie(CefRefPtr<CefBrowser> browser,
                      CefProcessId source_process,
                      CefRefPtr<CefProcessMessage> message,
                      bool& handled);
  void onMsgUpdateAvailable(CefRefPtr<CefBrowser> browser,
                            CefProcessId source_process,
                            CefRefPtr<CefProcessMessage> message,
                            bool& handled);
  // May run many times for one request; the callback is removed after the report marked done.
  void onMsgUpdateDownloadProgress(CefRefPtr<CefBrowser> browser,
                                   CefProcessId source_process,
                                   CefRefPtr<CefProcessMessage> message,
                                   bool& handled);
  // After the page's reply, a successful result also sends an install request back to the sender.
  void onMsgUpdateDownloadResult(CefRefPtr<CefBrowser> browser,
                                 CefProcessId source_process,
                                 CefRefPtr<CefProcessMessage> message,
                                 bool& handled);
  // Notices.
  void onMsgShowErrPage(CefRefPtr<CefBrowser> browser,
                        CefProcessId source_process,
                        CefRefPtr<CefProcessMessage> message,
                        bool& handled);
  // Like the other notices, it never writes handled, so the message is answered with false.
  void onMsgPopupUrl(CefRefPtr<CefBrowser> browser,
                     CefProcessId source_process,
                     CefRefPtr<CefProcessMessage> message,
                     bool& handled);
  void onMsgSCMsg(CefRefPtr<CefBrowser> browser,
                  CefProcessId source_process,
                  CefRefPtr<CefProcessMessage> message,
                  bool& handled);
  void onMsgOpenClass(CefRefPtr<CefBrowser> browser,
                      CefProcessId source_process,
                      CefRefPtr<CefProcessMessage> message,
                      bool& handled);
  void onMsgMenuAdvice(CefRefPtr<CefBrowser> browser,
                       CefProcessId source_process,
                       CefRefPtr<CefProcessMessage> message,
                       bool& handled);
  // Keeps the new value for handlers made later and gives it to the main frame's handler at once,
  // when there is one.
  void onMsgFaceVendor(CefRefPtr<CefBrowser> browser,
                       CefProcessId source_process,
                       CefRefPtr<CefProcessMessage> message,
                       bool& handled);
  void onMsgHeartAck(CefRefPtr<CefBrowser> browser,
                     CefProcessId source_process,
                     CefRefPtr<CefProcessMessage> message,
                     bool& handled);

  // Holds a reference to each frame's handler from context creation to release, by FrameKey.
  std::map<int, CefRefPtr<MyV8Handler>> handler_map_;
  // This string and the next three come from the start-up list, at indexes 0 to 3 in this order,
  // and are empty until it arrives.
  std::string version_;
  std::string channel_id_;
  std::string config_;
  // The one start-up string that a message can replace afterwards.
  std::string face_vendor_;

  // Supplies the one reference count for both base classes, which leave AddRef and Release
  // abstract.
  IMPLEMENT_REFCOUNTING(ClientAppRenderer);
  DISALLOW_COPY_AND_ASSIGN(ClientAppRenderer);
};

}  // namespace client

#endif  // SRC_COMMON_CLIENT_APP_RENDERER_H_
