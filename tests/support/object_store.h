#ifndef TESTS_SUPPORT_OBJECT_STORE_H_
#define TESTS_SUPPORT_OBJECT_STORE_H_

#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include "tests/support/test_server.h"

namespace test_support {

// A local object-storage service over HTTPS that takes the service's form
// upload at "/": the parts "token", "key", "crc32" and "file", in that order
// (otherwise 400). The token is "access key:signature:policy" with the
// policy a URL-safe base64 JSON object {"scope", "deadline"} and the
// signature the URL-safe base64 HMAC-SHA1 of the encoded policy under the
// service's secret. Answers 401 for a bad signature or a passed deadline,
// 403 for a key outside the scope ("bucket" or "bucket:key"), 406 when the
// crc32 does not match the file, 614 for a key stored already, and 200 with
// {"hash", "key"} once stored.
class ObjectStore {
 public:
  static constexpr char kBucket[] = "reports";

  ObjectStore();
  ~ObjectStore();

  std::string UploadUrl() const { return server_.Url("/"); }
  // A token signed with this service's secret (or with `secret`).
  std::string Token(const std::string& scope, time_t deadline) const;
  std::string TokenSignedWith(const std::string& secret,
                              const std::string& scope,
                              time_t deadline) const;
  // A token for the whole bucket valid for an hour.
  std::string BucketToken() const;

  // The next upload that passes the token checks, after `after` more, is
  // answered `status`.
  void RefuseNext(int status, int after = 0);
  // While held, every upload that arrives waits, read but not yet judged,
  // and gives no byte back; a release lets the waiting ones through.
  void HoldAnswers(bool hold);
  // Marks `key` as stored already.
  void Preload(const std::string& key, const std::string& content);

  // The stored content of `key`; false when nothing is stored under it.
  bool Stored(const std::string& key, std::string* content = nullptr) const;
  size_t StoredCount() const;
  TestServer& server() { return server_; }

 private:
  void OnUpload(const CapturedRequest& request, httplib::Response& response);
  // 0 when the token admits `key`, else the status that refuses it.
  int CheckToken(const std::string& token, const std::string& key) const;

  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::map<std::string, std::string> objects_;
  int refuse_next_ = 0;
  int refuse_after_ = 0;
  // Last, so that it stops, its handlers done, before what they use goes.
  TestServer server_{TestServer::Scheme::kHttps};
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_OBJECT_STORE_H_
