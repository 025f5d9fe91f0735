#ifndef PLATFORM_WEBHOST_APP_UPDATE_H_
#define PLATFORM_WEBHOST_APP_UPDATE_H_

#include <functional>

#include "include/cef_process_message.h"
#include "platform/webhost/update_wnd_interface.h"

// The update controller. There is no updater conversation yet: a check finds
// nothing and a page's download request ends with a failed result. GUI
// thread only.
class CAppUpdate {
 public:
  using Reply = std::function<void(CefRefPtr<CefProcessMessage>)>;

  static CAppUpdate* ShareInstance();
  static void PureInstance();

  void cancel_update();
  void reset_status();
  // Would answer through `ui`; without an updater there is nothing to
  // report, so the check is only logged.
  void check_updates(IUpdateWndInterfaceQT* ui, bool user_triggered);

  // "msg_update_download", "msg_update_install" and "msg_update_exit" from a
  // page; answers are queued to `reply`.
  void OnRendererMessage(CefRefPtr<CefProcessMessage> message, Reply reply);

  enum class Status { kIdle, kDownloading, kCancelled };
  Status status() const { return status_; }

 private:
  CAppUpdate() = default;

  void FailDownload(int id, Reply reply);

  Status status_ = Status::kIdle;
};

#endif  // PLATFORM_WEBHOST_APP_UPDATE_H_
