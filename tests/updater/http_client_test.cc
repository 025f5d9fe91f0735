/*
 * Sends requests with HttpClient to servers on this machine and checks the three results apart
 * from each other: the libcurl code, the HTTP status and the answer text. Replies are registered
 * with a TestServer before the request, and the TlsSettings given to the client decide which
 * certificates and schemes it accepts. A caller has to look at the libcurl code first, because a
 * failed transfer can still leave a status and part of a body.
 */
#include "include/http_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

using test_support::TestCa;
using test_support::TestServer;

// The CA file makes the certificate of TestServer acceptable; false keeps plain http refused.
TlsSettings TrustTestCa() {
  return TlsSettings{TestCa::Get().ca_file, false};
}

// A socket bound to a free port of 127.0.0.1; listening, it takes
// connections into its backlog and never answers.
class LocalPort {
 public:
  // The zeroed address asks for port 0, so the kernel chooses a free port and getsockname reads it
  // back. Without listen the port stays taken but connecting to it is refused, as the closed port
  // case needs.
  explicit LocalPort(bool listening) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (listening)
      listen(fd_, 8);
  }
  ~LocalPort() { close(fd_); }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_;
  int port_ = 0;
};

TEST(HttpClientTest, AnswersOverHttps) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/check", 200, "{\"code\":0}", "application/json");
  server.Reply("/missing", 404, "not here", "text/plain");
  server.Redirect("/moved", "/check", 302);
  struct Case {
    const char* path;
    int status;
    const char* body;
  } cases[] = {{"/check", 200, "{\"code\":0}"}, {"/missing", 404, "not here"}, {"/moved", 302, ""}};
  HttpClient client(TrustTestCa());
  for (const Case& c : cases) {
    int status = -1;
    // The answer is appended to what the string already holds, so /missing gives "kept:not here".
    // A 404 is still CURLE_OK, since the transfer itself worked.
    std::string body = "kept:";
    EXPECT_EQ(client.Get(server.Url(c.path), status, body), CURLE_OK) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_EQ(body, std::string("kept:") + c.body) << c.path;
  }
  // The one request is the direct one from the first row; following /moved would have made it two.
  EXPECT_EQ(server.RequestCount("/check"), 1u) << "the redirect was followed";
}

TEST(HttpClientTest, PostSendsBodyAndHeaders) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/topics/qoe_app_info", 200, "ok");
  const std::string body = "{\"records\":[]}\n\x01 extra";

  HttpClient plain(TrustTestCa());
  int status = 0;
  std::string answer;
  ASSERT_EQ(plain.Post(server.Url("/topics/qoe_app_info"), body, status, answer), CURLE_OK);
  HttpClient with_header(TrustTestCa());
  with_header.add_header("Content-Type: application/json; charset=utf-8");
  with_header.add_header("X-Probe: 1");
  ASSERT_EQ(with_header.Post(server.Url("/topics/qoe_app_info"), body, status, answer), CURLE_OK);
  ASSERT_EQ(with_header.Post(server.Url("/topics/qoe_app_info"), body, status, answer), CURLE_OK);
  EXPECT_EQ(status, 200);
  // All three posts append to the same string.
  EXPECT_EQ(answer, "okokok");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, body);
  }
  EXPECT_EQ(requests[0].Header("X-Probe"), "");
  EXPECT_NE(requests[0].Header("Content-Type"), "application/json; charset=utf-8");
  for (int i : {1, 2}) {
    EXPECT_EQ(requests[i].Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(requests[i].Header("X-Probe"), "1") << "headers stay between requests";
  }
}

TEST(HttpClientTest, FailuresGiveTheTransferResultAndNoStatus) {
  TestServer trusted(TestServer::Scheme::kHttps);
  trusted.Reply("/ok", 200, "ok");
  // The kernel completes the connection from the backlog, but the TLS handshake gets no answer, so
  // only the client's time limit can end this case.
  LocalPort silent(true);
  LocalPort closed(false);
  TestServer plain(TestServer::Scheme::kHttp);
  plain.Reply("/ok", 200, "ok");
  struct Case {
    const char* name;
    TlsSettings tls;
    std::string url;
    CURLcode result;
  } cases[] = {
      {"silent server", TrustTestCa(), silent.Url(), CURLE_OPERATION_TIMEDOUT},
      {"closed port", TrustTestCa(), closed.Url(), CURLE_COULDNT_CONNECT},
      {"untrusted certificate", TlsSettings{}, trusted.Url("/ok"), CURLE_PEER_FAILED_VERIFICATION},
      {"http without the test setting", TrustTestCa(), plain.Url("/ok"),
       CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    HttpClient client(c.tls);
    int status = -1;
    std::string body;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Get(c.url, status, body), c.result) << c.name;
    // The bound covers the silent server too, so the client's own limit has to be shorter than six
    // seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << c.name;
    // Status started at -1, so 0 shows that the client sets it even when no answer came.
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(body, "") << c.name;
  }
  EXPECT_EQ(plain.RequestCount("/ok"), 0u);
}

TEST(HttpClientTest, BodyThatStallsEndsAtTheTimeOut) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Slow("/stall", std::string(1000, 'a'), 100, std::chrono::milliseconds(0), 200);
  HttpClient client(TrustTestCa());
  int status = 0;
  std::string body;
  // The server sends 200 of the 1000 bytes and stops. Unlike the failures above, the status had
  // already arrived, and the part of the body received so far is handed over with the error.
  EXPECT_EQ(client.Get(server.Url("/stall"), status, body), CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, std::string(200, 'a'));
}

TEST(HttpClientTest, AnswersAreBoundedInSize) {
  const size_t limit = HttpClient::kMaxAnswerBytes;
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/full", 200, std::string(limit, 'f'));
  server.Reply("/over", 200, std::string(limit + 1, 'o'));
  struct Case {
    const char* path;
    CURLcode result;
    // One byte over the limit leaves the caller's string as it was, so /over ends with the 5 bytes
    // of "kept:" and /full with 5 + limit. CURLE_WRITE_ERROR is what libcurl gives when the
    // receiving callback turns data down.
    size_t appended;
  } cases[] = {{"/full", CURLE_OK, limit}, {"/over", CURLE_WRITE_ERROR, 0}};
  HttpClient client(TrustTestCa());
  for (const Case& c : cases) {
    int status = 0;
    std::string body = "kept:";
    EXPECT_EQ(client.Get(server.Url(c.path), status, body), c.result) << c.path;
    EXPECT_EQ(status, 200) << c.path;
    EXPECT_EQ(body.size(), 5 + c.appended) << c.path;
    EXPECT_EQ(body.substr(0, 5), "kept:") << c.path;
  }
}

TEST(HttpClientTest, HttpOnlyWithTheTestSetting) {
  TestServer plain(TestServer::Scheme::kHttp);
  plain.Reply("/ok", 200, "ok");
  // With the second setting true, the kind of URL that gave CURLE_UNSUPPORTED_PROTOCOL above is
  // served.
  HttpClient client(TlsSettings{"", true});
  int status = 0;
  std::string body;
  EXPECT_EQ(client.Get(plain.Url("/ok"), status, body), CURLE_OK);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "ok");
}

}  // namespace
