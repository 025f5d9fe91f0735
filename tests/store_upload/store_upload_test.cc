#include "platform/store_upload/store_upload.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/object_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

using test_support::ObjectStore;
using test_support::TempDir;
using test_support::TestCa;
using test_support::TestServer;
using Clock = std::chrono::steady_clock;

constexpr char kBase[] = "https://files.example.test/";
constexpr char kKey[] = "feedback/2026/shot 1.png";
constexpr char kOtherKey[] = "feedback/2026/log.zip";
constexpr char kUntouched = '#';

struct Case {
  const char* name;
  std::string key;
  std::string url;
  std::string token;
  std::string ca_file;
  std::string path;
  // The size told to the function, not the real one. The buffer always has 1024 bytes, so writing
  // too far would show up in the comparison and not damage memory.
  int buffer_size;
  int result;
  // Requests that reach the upload address.
  size_t requests;
  // libcurl sees a stall once the speed over its last seconds, the upload's
  // included, drops below a byte a second.
  int within_seconds = 3;
};

class StoreUploadTest : public ::testing::Test {
 protected:
  StoreUploadTest() {
    setenv("QUORVAT_STORE_DOWNLOAD_BASE", kBase, 1);
    setenv("QUORVAT_STORE_STALL_SECONDS", "1", 1);
    // One MiB of patterned bytes. The i / 251 term shifts the pattern as it goes on, so it does
    // not simply repeat every 256 bytes and a lost or swapped block changes the content.
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(i * 7 + i / 251);
    content_ = bytes;
    test_support::WriteFile(file_, content_);
  }

  int Upload(const Case& c, std::vector<char>& buffer) {
    setenv("QUORVAT_STORE_UPLOAD_URL", c.url.c_str(), 1);
    setenv("QUORVAT_STORE_UPLOAD_TOKEN", c.token.c_str(), 1);
    setenv("QUORVAT_STORE_CA_FILE", c.ca_file.c_str(), 1);
    buffer.assign(1024, kUntouched);
    return upload_qiniu(c.path.c_str(), c.key.c_str(), buffer.data(), c.buffer_size);
  }

  TempDir dir_;
  const std::string file_ = dir_.Path("shot.png");
  std::string content_;
};

TEST_F(StoreUploadTest, AnswersPerServiceVerdict) {
  ObjectStore store;
  TestServer other(TestServer::Scheme::kHttps);
  other.Reply("/bare", 200, "{}", "application/json");
  other.Slow("/stall", "{\"hash\":\"h\",\"key\":\"k\"}", 1, std::chrono::milliseconds(0), 2);
  // Hostile answers to a 200: deep, huge, and keys that only start alike.
  other.Reply("/deep", 200, std::string(200000, '['), "application/json");
  const std::string padding(8 << 20, 'x');
  other.Reply("/huge", 200, R"({"hash":"h","key":"a.png","pad":")" + padding + "\"}",
              "application/json");
  other.Reply("/huge-refusal", 500, padding, "text/plain");
  other.Reply("/escaped-nul", 200, R"({"hash":"h","key":"a.png\u0000other.png"})",
              "application/json");
  other.Reply("/raw-nul", 200, std::string(R"({"hash":"h","key":"a.png"})") + '\0' + "junk",
              "application/json");
  other.Reply("/longer-key", 200, R"({"hash":"h","key":"a.png.exe"})", "application/json");
  TestServer plain(TestServer::Scheme::kHttp);
  const std::string ca = TestCa::Get().ca_file;
  const std::string good = store.BucketToken();
  const time_t hour = time(nullptr) + 3600;
  const int fits = static_cast<int>(std::string(kBase).size() + std::string(kOtherKey).size()) + 1;

  const Case cases[] = {
      {"stored", kKey, store.UploadUrl(), good, ca, file_, 256, 200, 1},
      {"key exists", kKey, store.UploadUrl(), good, ca, file_, 256, 614, 1},
      {"key scope", kOtherKey, store.UploadUrl(),
       store.Token("reports:" + std::string(kOtherKey), hour), ca, file_, fits, 200, 1},
      {"other key's scope", "a.png", store.UploadUrl(), store.Token("reports:other.png", hour), ca,
       file_, 256, 403, 1},
      {"forged signature", "a.png", store.UploadUrl(),
       store.TokenSignedWith("guess", "reports", hour), ca, file_, 256, 401, 1},
      {"deadline passed", "a.png", store.UploadUrl(), store.Token("reports", time(nullptr) - 1), ca,
       file_, 256, 401, 1},
      {"address does not fit", kOtherKey, store.UploadUrl(), good, ca, file_, fits - 1, -1, 0},
      {"missing file", "a.png", store.UploadUrl(), good, ca, dir_.Path("none.png"), 256, -1, 0},
      {"untrusted certificate", "a.png", store.UploadUrl(), good,
       "/etc/ssl/certs/ca-certificates.crt", file_, 256, -1, 0},
      {"plain http", "a.png", plain.Url("/"), good, ca, file_, 256, -1, 0},
      {"no service", "a.png", "https://127.0.0.1:9/", good, ca, file_, 256, -1, 0},
      {"200 without the key", "a.png", other.Url("/bare"), good, ca, file_, 256, -1, 1},
      {"stalled answer", "a.png", other.Url("/stall"), good, ca, file_, 256, -1, 1, 9},
      {"deep answer", "a.png", other.Url("/deep"), good, ca, file_, 256, -1, 1},
      {"huge answer", "a.png", other.Url("/huge"), good, ca, file_, 256, -1, 1},
      {"huge refusal", "a.png", other.Url("/huge-refusal"), good, ca, file_, 256, 500, 1},
      {"escaped NUL in the key", "a.png", other.Url("/escaped-nul"), good, ca, file_, 256, -1, 1},
      {"raw NUL after the answer", "a.png", other.Url("/raw-nul"), good, ca, file_, 256, -1, 1},
      {"longer key", "a.png", other.Url("/longer-key"), good, ca, file_, 256, -1, 1},
  };
  auto requests = [&] {
    return store.server().Requests().size() + other.Requests().size() + plain.Requests().size();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> buffer;
    const size_t before = requests();
    const auto start = Clock::now();
    EXPECT_EQ(Upload(c, buffer), c.result);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.within_seconds));
    EXPECT_EQ(requests() - before, c.requests);
    if (c.result == 200) {
      EXPECT_EQ(std::string(buffer.data()), kBase + c.key);
      std::string stored;
      EXPECT_TRUE(store.Stored(c.key, &stored));
      EXPECT_TRUE(stored == content_);
    } else {
      EXPECT_EQ(buffer, std::vector<char>(1024, kUntouched));
    }
  }
  EXPECT_EQ(store.StoredCount(), 2u);
}

// A cancel from another thread ends an upload whose answer never comes, at
// once; one given before the start sends nothing.
TEST_F(StoreUploadTest, ACancelEndsTheUploadAtOnce) {
  TestServer quiet(TestServer::Scheme::kHttps);
  quiet.Slow("/", "never sent", 1, std::chrono::milliseconds(0), 0);
  setenv("QUORVAT_STORE_UPLOAD_URL", quiet.Url("/").c_str(), 1);
  setenv("QUORVAT_STORE_UPLOAD_TOKEN", "token", 1);
  setenv("QUORVAT_STORE_CA_FILE", TestCa::Get().ca_file.c_str(), 1);
  setenv("QUORVAT_STORE_STALL_SECONDS", "60", 1);
  char buffer[256] = {};
  {
    store_upload::UploadCancel cancel;
    std::thread canceller([&] {
      quiet.WaitForRequests("/", 1);
      cancel.Cancel();
    });
    const auto start = Clock::now();
    EXPECT_EQ(upload_qiniu(file_.c_str(), kKey, buffer, sizeof(buffer), &cancel), -1);
    canceller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "not the stall limit";
  }
  store_upload::UploadCancel early;
  early.Cancel();
  EXPECT_EQ(upload_qiniu(file_.c_str(), kKey, buffer, sizeof(buffer), &early), -1);
  EXPECT_EQ(quiet.RequestCount("/"), 1u);
  EXPECT_EQ(buffer[0], '\0');
}

// Each refusal of the service reaches the caller as its own code.
TEST_F(StoreUploadTest, ServiceCodesPassThrough) {
  ObjectStore store;
  setenv("QUORVAT_STORE_UPLOAD_URL", store.UploadUrl().c_str(), 1);
  setenv("QUORVAT_STORE_UPLOAD_TOKEN", store.BucketToken().c_str(), 1);
  setenv("QUORVAT_STORE_CA_FILE", TestCa::Get().ca_file.c_str(), 1);
  for (int status : {406, 503, 579}) {
    // Token and key are good, so the refusal set here is the sole reason for the failure.
    store.RefuseNext(status);
    char buffer[256] = {};
    EXPECT_EQ(upload_qiniu(file_.c_str(), kKey, buffer, sizeof(buffer)), status);
    // The buffer starts zeroed, so an address written in spite of the refusal would change its
    // first byte.
    EXPECT_EQ(buffer[0], '\0');
  }
  EXPECT_FALSE(store.Stored(kKey));
}

}  // namespace
