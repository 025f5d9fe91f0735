#include "client/feedback/network_manager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "client/feedback/net_request_data.h"
#include "client/feedback/network_reply_qiniu.h"
#include "tests/client/client_test_env.h"
#include "tests/support/object_store.h"
#include "tests/support/silent_listener.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

using client_test::ScopedEnv;
using client_test::WaitFor;
using test_support::TestServer;

constexpr char kPresetAccept[] =
    "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8";

// The reply of the one request that `start` issues through a new manager.
struct Outcome {
  // These defaults look like a reply without an error, so after a timeout only the "no result"
  // failure in Finish tells the two apart.
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  int status = 0;
  QByteArray encoding;
  QByteArray body;
};

// `start` receives the manager only after the result signals are connected, so a quick answer
// can't be missed. Both signals feed the same lambda, which lets one helper serve Get and Post.
// The body is read inside the handler, while the reply is sure to be alive.
template <typename Start>
Outcome Finish(Start start, double seconds = 5) {
  client_test::App();
  NetworkManager manager;
  Outcome outcome;
  bool done = false;
  auto take = [&](QNetworkReply* reply) {
    outcome.error = reply->error();
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.encoding = reply->rawHeader("Content-Encoding");
    outcome.body = reply->readAll();
    done = true;
  };
  QObject::connect(&manager, &NetworkManager::getResult, take);
  QObject::connect(&manager, &NetworkManager::postResult, take);
  start(manager);
  EXPECT_TRUE(WaitFor([&] { return done; }, seconds)) << "no result";
  return outcome;
}

TEST(NetRequestData, RequestsGoOutWithThePresetsUnlessReplaced) {
  TestServer server;
  // The server's handler writes `seen` and the test reads it, so both sides take this lock.
  std::mutex lock;
  httplib::Request seen;
  server.Handle("/q", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> hold(lock);
    seen = request;
    response.set_content("ok", "text/plain");
  });
  const QString url = QString::fromStdString(server.Url("/q?old=1"));
  const NetRequestData::KnownHeaders json = {
      {QNetworkRequest::ContentTypeHeader, "application/json"}};
  struct Case {
    const char* name;
    std::function<void(NetworkManager&)> start;
    std::string user_agent;
    std::string accept;
    std::string query;
  };
  NetRequestData plain(url);
  NetRequestData queried(url, QMap<QString, QString>{{"b", "2"}, {"a", ""}});
  NetRequestData typed(url, json);
  NetRequestData replaced(url);
  replaced.SetRawHeaders({{"X-Probe", "1"}});
  // Each row states what the server must see. A query map replaces the query already in the
  // address: "old=1" is gone and the map's keys come out sorted, as "a=&b=2". Known headers
  // displace the preset agent but leave the preset Accept, while raw headers displace Accept but
  // leave the agent.
  const Case cases[] = {
      {"presets", [&](NetworkManager& m) { m.Get(plain); }, NetRequestData::kUserAgent,
       kPresetAccept, "old=1"},
      {"query map in key order", [&](NetworkManager& m) { m.Get(queried); },
       NetRequestData::kUserAgent, kPresetAccept, "a=&b=2"},
      {"known headers replace the agent", [&](NetworkManager& m) { m.Post(&typed, "{}"); }, "",
       kPresetAccept, "old=1"},
      {"raw headers replaced", [&](NetworkManager& m) { m.Get(replaced); },
       NetRequestData::kUserAgent, "", "old=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Finish(c.start).body, "ok");
    std::lock_guard<std::mutex> hold(lock);
    // An empty agent in the row means only that the preset was not sent. Qt may add an agent of
    // its own, so the test can't ask for an empty header.
    if (c.user_agent.empty())
      EXPECT_NE(seen.get_header_value("User-Agent"), NetRequestData::kUserAgent);
    else
      EXPECT_EQ(seen.get_header_value("User-Agent"), c.user_agent);
    EXPECT_EQ(seen.get_header_value("Accept"), c.accept);
    EXPECT_EQ(seen.get_header_value("Accept-Encoding"), "gzip, deflate");
    // The row without the preset Accept is also the one that sets X-Probe, so an empty `accept`
    // picks out the case where the probe must arrive.
    EXPECT_EQ(seen.get_header_value("X-Probe"), c.accept.empty() ? "1" : "");
    EXPECT_EQ(seen.target, "/q?" + c.query);
  }
}

TEST(NetworkManager, ACompressedReplyIsReadDecoded) {
  const std::string text = "{\"success\":true,\"data\":[{\"id\":1,\"categoryName\":\"Audio\"}]}";
  TestServer server;
  // The server compresses what the client accepts compressed.
  server.Reply("/list", 200, text, "application/json");
  NetRequestData data(QString::fromStdString(server.Url("/list")));
  const Outcome outcome = Finish([&](NetworkManager& m) { m.Get(data); });
  EXPECT_EQ(outcome.error, QNetworkReply::NoError);
  // The header still names the encoding the server used, although the body below is already
  // decoded. Code that reads the reply must not unpack it a second time.
  EXPECT_EQ(outcome.encoding, "gzip");
  EXPECT_EQ(outcome.body.toStdString(), text);
}

TEST(NetworkManager, ATransferThatStallsEndsAsAFailure) {
  ScopedEnv stall("QUORVAT_FEEDBACK_STALL_MS", "300");
  TestServer server;
  server.Slow("/slow", std::string(1000, 'x'), 100, std::chrono::milliseconds(0), 200);
  test_support::SilentListener silent("127.0.0.1");
  // Two kinds of stall are covered: a server that answers slowly and a listener that stays silent.
  for (const std::string& url : {server.Url("/slow"), silent.Url("/post")}) {
    SCOPED_TRACE(url);
    NetRequestData data(QString::fromStdString(url));
    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = Finish([&](NetworkManager& m) { m.Post(&data, "body"); });
    // Qt reports this error for a reply that was aborted, which separates the stall limit from a
    // refused or dropped connection.
    EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
    // This bound lies below the 5 seconds Finish would wait, so the request must have ended by its
    // own 300 ms limit.
    EXPECT_LT(timer.elapsed(), 3000);
  }
}

TEST(NetworkManager, UploadFileRefusesMissingAndEmptyFiles) {
  client_test::App();
  test_support::TempDir dir;
  test_support::WriteFile(dir.Path("empty"), "");
  NetworkManager manager;
  NetRequestData data("http://127.0.0.1:1/");
  EXPECT_FALSE(manager.UploadFile(QString::fromStdString(dir.Path("missing")), data));
  EXPECT_FALSE(manager.UploadFile(QString::fromStdString(dir.Path("empty")), data));
}

class QiniuUploadTest : public ::testing::Test {
 protected:
  void SetUp() override { client_test::App(); }

  // Uploads `path` under `key` and waits for the worker's result.
  std::pair<int, QString> Upload(const QString& path, const QString& key, bool abort_at_once) {
    NetworkManager manager;
    // If no result arrives, the status stays -1, which no row expects.
    std::pair<int, QString> result{-1, "no result"};
    bool done = false;
    QObject::connect(&manager, &NetworkManager::uploadFileResult_Qiniu,
                     [&](NetworkReply_Qiniu* reply) {
                       result = {reply->status, reply->response};
                       done = true;
                     });
    bool abort = false;
    manager.UploadFile_Qiniu(path, key, abort);
    // The flag is raised only after the call has returned. The "aborted.jpg" row still expects
    // status 200 and a stored object.
    abort = abort_at_once;
    EXPECT_TRUE(WaitFor([&] { return done; }, 10));
    return result;
  }

  // Order matters here: the variables below take their values from the folder and the store, so
  // those two must be constructed first and destroyed last.
  test_support::TempDir dir_;
  test_support::ObjectStore store_;
  ScopedEnv url_{"QUORVAT_STORE_UPLOAD_URL", store_.UploadUrl().c_str()};
  ScopedEnv token_{"QUORVAT_STORE_UPLOAD_TOKEN", store_.BucketToken().c_str()};
  ScopedEnv base_{"QUORVAT_STORE_DOWNLOAD_BASE", "https://files.example.test/"};
  ScopedEnv ca_{"QUORVAT_STORE_CA_FILE", test_support::TestCa::Get().ca_file.c_str()};
  ScopedEnv state_{"XDG_STATE_HOME", dir_.Path("state").c_str()};
};

TEST_F(QiniuUploadTest, ResultsArriveAsTheServiceGaveThem) {
  struct Case {
    const char* file;
    int refuse;
    bool abort_at_once;
    int status;
  };
  const Case cases[] = {
      {"shot.jpg", 0, false, 200},
      {"Grüße à l'école.jpg", 0, false, 200},
      {"截图 1.jpg", 0, false, 200},
      {"aborted.jpg", 0, true, 200},
      {"token.jpg", 401, false, 401},
      {"scope.jpg", 403, false, 403},
      {"checksum.jpg", 406, false, 406},
      {"exists.jpg", 614, false, 614},
      {nullptr, 0, false, NetworkReply_Qiniu::kNoAnswer},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString name = c.file ? QString::fromUtf8(c.file) : QString("missing.jpg");
    SCOPED_TRACE(name.toStdString());
    const QString path = QString::fromStdString(dir_.path()) + "/" + name;
    // Content and key both carry the row number, for example "picture 2" under "quorvat_2.jpg". An
    // object left by an earlier row therefore can't satisfy a later one.
    const std::string content = "picture " + std::to_string(n);
    if (c.file) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(content.data(), static_cast<qint64>(content.size()));
    }
    if (c.refuse)
      store_.RefuseNext(c.refuse);
    const QString key = QString("quorvat_%1.jpg").arg(n++);
    const auto [status, response] = Upload(path, key, c.abort_at_once);
    EXPECT_EQ(status, c.status);
    std::string stored;
    if (c.status == 200) {
      EXPECT_EQ(response, "https://files.example.test/" + key);
      EXPECT_TRUE(store_.Stored(key.toStdString(), &stored));
      EXPECT_EQ(stored, content);
    } else {
      EXPECT_EQ(response, "");
      EXPECT_FALSE(store_.Stored(key.toStdString()));
    }
  }
}

TEST_F(QiniuUploadTest, AStalledUploadEndsAndTheManagerGoes) {
  ScopedEnv stall("QUORVAT_STORE_STALL_SECONDS", "1");
  TestServer quiet(TestServer::Scheme::kHttps);
  quiet.Slow("/", "never sent", 1, std::chrono::milliseconds(0), 0);
  // This hides the fixture's upload address for the length of the test, so the upload goes to the
  // quiet server instead of the store.
  ScopedEnv url("QUORVAT_STORE_UPLOAD_URL", quiet.Url("/").c_str());
  test_support::WriteFile(dir_.Path("shot.jpg"), "picture");
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(Upload(QString::fromStdString(dir_.Path("shot.jpg")), "quorvat_stall.jpg", false).first,
            NetworkReply_Qiniu::kNoAnswer);
  // Upload itself gives up after 10 seconds, so staying under 8 shows that the worker ended the
  // transfer.
  EXPECT_LT(timer.elapsed(), 8000) << "bounded by the stall limit, not the wait";
}

// A manager that goes ends its uploads rather than waiting for their
// answers or their stall limit.
TEST_F(QiniuUploadTest, AManagerGoingEndsItsUploadsAtOnce) {
  ScopedEnv stall("QUORVAT_STORE_STALL_SECONDS", "60");
  store_.HoldAnswers(true);
  test_support::WriteFile(dir_.Path("a.jpg"), "first");
  test_support::WriteFile(dir_.Path("b.jpg"), "second");
  QElapsedTimer timer;
  {
    NetworkManager manager;
    bool abort = false;
    manager.UploadFile_Qiniu(QString::fromStdString(dir_.Path("a.jpg")), "quorvat_a.jpg", abort);
    manager.UploadFile_Qiniu(QString::fromStdString(dir_.Path("b.jpg")), "quorvat_b.jpg", abort);
    ASSERT_TRUE(store_.server().WaitForRequests("/", 2));
    timer.start();
  }
  EXPECT_LT(timer.elapsed(), 10000) << "not the stall limit";
}

}  // namespace
