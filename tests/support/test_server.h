#ifndef TESTS_SUPPORT_TEST_SERVER_H_
#define TESTS_SUPPORT_TEST_SERVER_H_

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// One request as the server saw it.
struct CapturedRequest {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
  httplib::Params params;
  // Multipart form fields: name -> (file name, content).
  std::map<std::string, std::pair<std::string, std::string>> parts;
  // The names of the multipart fields in the order they came.
  std::vector<std::string> part_order;

  std::string Header(const std::string& name) const;
};

// A scripted HTTP or HTTPS server on 127.0.0.1 at a free port. Routes match
// the path exactly, for every method; an unknown path answers 404.
// The HTTPS form serves the certificate of TestCa. POST bodies of any size
// are read whole: multipart fields in order, url-encoded forms into params.
class TestServer {
 public:
  enum class Scheme { kHttp, kHttps };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit TestServer(Scheme scheme = Scheme::kHttp);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  void Handle(const std::string& path, Handler handler);
  // A route that sees the request as captured (multipart fields in order).
  using CapturedHandler = std::function<void(const CapturedRequest&, httplib::Response&)>;
  void HandleCaptured(const std::string& path, CapturedHandler handler);
  void Reply(const std::string& path,
             int status,
             std::string body,
             std::string content_type = "application/octet-stream",
             httplib::Headers headers = {});
  void Redirect(const std::string& path, const std::string& target, int status = 302);
  // A chunked body, with `delay` before each chunk.
  void Chunked(const std::string& path,
               std::vector<std::string> chunks,
               std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // A body of known length sent in pieces of `piece` bytes with `delay`
  // before each; with `stall_after` set, it stops sending after that many
  // bytes and holds the connection until the server stops.
  void Slow(const std::string& path,
            std::string body,
            size_t piece,
            std::chrono::milliseconds delay,
            size_t stall_after = std::string::npos);

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path (https for the HTTPS form).
  std::string Url(const std::string& path) const;

  std::vector<CapturedRequest> Requests() const;
  size_t RequestCount(const std::string& path) const;
  // Waits until `count` requests reached `path`; false on timeout.
  bool WaitForRequests(const std::string& path,
                       size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  void Dispatch(const httplib::Request& req,
                httplib::Response& res,
                std::vector<std::string> part_order = {});
  // Reads a POST body whole, then dispatches it.
  void ReadAndDispatch(const httplib::Request& req,
                       httplib::Response& res,
                       const httplib::ContentReader& reader);
  // Sleeps in small steps; false once the server is stopping.
  bool Pause(std::chrono::milliseconds delay) const;

  Scheme scheme_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listen_ended_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable request_seen_;
  std::map<std::string, Handler> routes_;
  std::map<std::string, CapturedHandler> captured_routes_;
  std::vector<CapturedRequest> requests_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_SERVER_H_
