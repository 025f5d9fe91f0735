#ifndef PLATFORM_STORE_UPLOAD_UPLOAD_CANCEL_H_
#define PLATFORM_STORE_UPLOAD_UPLOAD_CANCEL_H_

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace store_upload {

// Ends an upload from another thread. Once Cancel() has been called, the
// upload that was given this object stops at once, whatever it is waiting
// for, and an upload started with it afterwards sends nothing. One upload
// at a time per object.
class UploadCancel {
 public:
  UploadCancel() = default;
  UploadCancel(const UploadCancel&) = delete;
  UploadCancel& operator=(const UploadCancel&) = delete;

  // Any thread.
  void Cancel();
  bool cancelled() const { return cancelled_; }

  // The transfer's side: the wait that Cancel() wakes while the transfer
  // runs. Attach is false when the upload was cancelled already.
  bool Attach(CURLM* waiting);
  void Detach();

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex lock_;
  CURLM* waiting_ = nullptr;
};

}  // namespace store_upload

#endif  // PLATFORM_STORE_UPLOAD_UPLOAD_CANCEL_H_
