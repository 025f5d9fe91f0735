#include "platform/store_upload/upload_cancel.h"

namespace store_upload {

void UploadCancel::Cancel() {
  std::lock_guard<std::mutex> hold(lock_);
  cancelled_ = true;
  if (waiting_)
    curl_multi_wakeup(waiting_);
}

bool UploadCancel::Attach(CURLM* waiting) {
  std::lock_guard<std::mutex> hold(lock_);
  waiting_ = waiting;
  return !cancelled_;
}

void UploadCancel::Detach() {
  std::lock_guard<std::mutex> hold(lock_);
  waiting_ = nullptr;
}

}  // namespace store_upload
