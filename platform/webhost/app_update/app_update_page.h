#ifndef PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_PAGE_H_
#define PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_PAGE_H_

#include <functional>
#include <string>

#include "include/cef_process_message.h"
#include "platform/update_relay/relay_protocol.h"

namespace webhost {

// A page's "msg_update_download", answered with any number of
// "msg_update_download_progress" and one "msg_update_download_result", all
// with the request's id.
class UpdatePageRequest {
 public:
  using Reply = std::function<void(CefRefPtr<CefProcessMessage>)>;

  UpdatePageRequest(int id, Reply reply) : id_(id), reply_(std::move(reply)) {}

  // The updater's four progress values, in its order; the done flag is its
  // "finished".
  void Progress(const update_relay::Report& report);
  // The result text. A last progress report with the done flag goes first
  // when none has, so that the page lets go of its progress function.
  void Finish(const std::string& result_json);

 private:
  void SendProgress(bool done, const update_relay::Report& report);

  int id_;
  Reply reply_;
  bool done_sent_ = false;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_PAGE_H_
