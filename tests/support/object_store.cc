/*
 * Takes uploads over the test server, keeps the accepted ones in memory and makes the tokens they
 * need. Each upload reaches OnUpload, which waits out a hold and then checks the parts, the token,
 * a planned refusal, the checksum and the key, in that order; the first check that fails sets the
 * status. Tokens are built and checked with the same helpers, so a change to the format must be
 * made on both sides. Tests and server handlers share the objects, the hold and the planned
 * refusal under one mutex.
 */
#include "tests/support/object_store.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/support/codec.h"

namespace test_support {
namespace {

constexpr char kAccessKey[] = "local-access-key";
constexpr char kSecret[] = "local-secret-key";

// Returns the raw digest, 20 bytes for SHA-1. It may hold NUL bytes, so the string is built from
// the length.
std::string HmacSha1(const std::string& secret, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
  return std::string(reinterpret_cast<char*>(digest), length);
}

std::string Sha1Hex(const std::string& bytes) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  char hex[2 * SHA_DIGEST_LENGTH + 1];
  // Each pass writes two digits and a NUL; the next pass overwrites that NUL, and the last one
  // ends the 41-byte buffer.
  for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
    snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return hex;
}

std::string Crc32Text(const std::string& bytes) {
  // The result is decimal text because OnUpload compares it with the form's part as a string;
  // empty content gives "0".
  uLong crc =
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  return std::to_string(static_cast<unsigned long>(crc));
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// The text value of `"name":"..."` or the number of `"name":123` in a flat
// JSON object made by Token; empty when absent.
std::string JsonField(const std::string& json, const std::string& name) {
  const std::string marker = "\"" + name + "\":";
  size_t at = json.find(marker);
  if (at == std::string::npos)
    return "";
  at += marker.size();
  if (at < json.size() && json[at] == '"') {
    size_t end = json.find('"', at + 1);
    return end == std::string::npos ? "" : json.substr(at + 1, end - at - 1);
  }
  size_t end = json.find_first_of(",}", at);
  return end == std::string::npos ? "" : json.substr(at, end - at);
}

void Answer(httplib::Response& response, int status, const std::string& json) {
  response.status = status;
  response.set_content(json, "application/json");
}

}  // namespace

ObjectStore::ObjectStore() {
  server_.HandleCaptured("/", [this](const CapturedRequest& request, httplib::Response& response) {
    OnUpload(request, response);
  });
}

ObjectStore::~ObjectStore() {
  // The server waits for its handlers as it stops.
  HoldAnswers(false);
}

void ObjectStore::HoldAnswers(bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = hold;
  }
  // held_ changes under the mutex, so an upload about to wait cannot miss this wake-up. Several
  // may be waiting, hence notify_all.
  released_.notify_all();
}

std::string ObjectStore::Token(const std::string& scope, time_t deadline) const {
  return TokenSignedWith(kSecret, scope, deadline);
}

std::string ObjectStore::TokenSignedWith(const std::string& secret,
                                         const std::string& scope,
                                         time_t deadline) const {
  // The signature covers the encoded policy, not the JSON, so CheckToken can verify it before
  // decoding anything. Base64 has no ":", which keeps the token at three fields.
  const std::string policy =
      UrlSafeBase64("{\"scope\":\"" + scope + "\",\"deadline\":" + std::to_string(deadline) + "}");
  return std::string(kAccessKey) + ":" + UrlSafeBase64(HmacSha1(secret, policy)) + ":" + policy;
}

std::string ObjectStore::BucketToken() const {
  return Token(kBucket, time(nullptr) + 3600);
}

void ObjectStore::RefuseNext(int status, int after) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuse_next_ = status;
  refuse_after_ = after;
}

void ObjectStore::Preload(const std::string& key, const std::string& content) {
  std::lock_guard<std::mutex> lock(mutex_);
  objects_[key] = content;
}

bool ObjectStore::Stored(const std::string& key, std::string* content) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = objects_.find(key);
  if (it == objects_.end())
    return false;
  if (content)
    *content = it->second;
  return true;
}

size_t ObjectStore::StoredCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return objects_.size();
}

int ObjectStore::CheckToken(const std::string& token, const std::string& key) const {
  const std::vector<std::string> fields = Split(token, ':');
  if (fields.size() != 3 || fields[0] != kAccessKey ||
      fields[1] != UrlSafeBase64(HmacSha1(kSecret, fields[2])))
    return 401;
  std::string policy;
  if (!DecodeBase64(fields[2], &policy))
    return 401;
  const std::string deadline = JsonField(policy, "deadline");
  // A deadline equal to the current second still passes.
  if (deadline.empty() || std::stoll(deadline) < time(nullptr))
    return 401;
  const std::string scope = JsonField(policy, "scope");
  // The scope "reports" admits any key, while "reports:a.txt" admits a.txt and answers 403 for
  // b.txt.
  const bool admitted = scope == kBucket || scope == std::string(kBucket) + ":" + key;
  return admitted ? 0 : 403;
}

void ObjectStore::OnUpload(const CapturedRequest& request, httplib::Response& response) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait gives up the mutex, so HoldAnswers and Stored still work while uploads are held.
    released_.wait(lock, [this] { return !held_; });
  }
  const std::vector<std::string> order{"token", "key", "crc32", "file"};
  // A missing, repeated or extra part fails this comparison too. It comes first because at() below
  // throws for an absent part.
  if (request.part_order != order)
    return Answer(response, 400, R"({"error":"token, key, crc32 and file expected in order"})");
  const std::string& key = request.parts.at("key").second;
  const std::string& content = request.parts.at("file").second;
  if (int refused = CheckToken(request.parts.at("token").second, key))
    return Answer(response, refused, R"({"error":"token refused"})");
  // Held to the end, so of two simultaneous uploads of one key the first is stored and the other
  // gets 614.
  std::lock_guard<std::mutex> lock(mutex_);
  // With RefuseNext(503, 2) two uploads pass this point and the third gets 503, after which the
  // refusal is cleared. An upload that goes on to fail with 406 or 614 has still used up one of
  // the two.
  if (refuse_next_ && refuse_after_ > 0) {
    --refuse_after_;
  } else if (refuse_next_) {
    int status = refuse_next_;
    refuse_next_ = 0;
    return Answer(response, status, R"({"error":"refused"})");
  }
  if (request.parts.at("crc32").second != Crc32Text(content))
    return Answer(response, 406, R"({"error":"crc32 not match"})");
  if (objects_.count(key))
    return Answer(response, 614, R"({"error":"file exists"})");
  objects_[key] = content;
  Answer(response, 200, "{\"hash\":\"" + Sha1Hex(content) + "\",\"key\":\"" + key + "\"}");
}

}  // namespace test_support
