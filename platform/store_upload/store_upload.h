#ifndef PLATFORM_STORE_UPLOAD_STORE_UPLOAD_H_
#define PLATFORM_STORE_UPLOAD_STORE_UPLOAD_H_

#include "platform/store_upload/upload_cancel.h"

// Object-storage upload: the storage service's form upload (a multipart
// POST of the parts "token", "key", "crc32" and "file", in that order) over
// https with the TLS peer verified. The upload token is a setting made by
// the service's owner; the client never signs anything.
//
// Uploads the file at `local_path` under `storage_key` and blocks until the
// service answers or a transfer limit ends the upload. Returns:
//   200  stored; `response` holds the stored file's address (the download
//        base followed by the key) with its NUL;
//   -1   no answer, an unreadable file, a 200 that does not name the stored
//        key (an answer that is no bounded JSON object, or longer than
//        store_upload::kMaxAnswerBytes, among them), a null argument, an
//        address that would not fit in `response_size` bytes (checked
//        before anything is sent), or a cancelled upload;
//   the service's status code otherwise (e.g. 401 a bad or expired token,
//   403 a key outside the token's scope, 406 a checksum mismatch, 614 the
//   key exists already).
// `response` is written whole or not at all: only on 200.
int upload_qiniu(const char* local_path,
                 const char* storage_key,
                 char* response,
                 int response_size);
// The same, ended from another thread through `cancel` (may be null).
int upload_qiniu(const char* local_path,
                 const char* storage_key,
                 char* response,
                 int response_size,
                 store_upload::UploadCancel* cancel);

#endif  // PLATFORM_STORE_UPLOAD_STORE_UPLOAD_H_
