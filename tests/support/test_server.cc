/*
 * Runs an httplib server on its own thread at a free loopback port and answers by exact path.
 * Catch-all routes lead to Dispatch, which records the request, picks a handler under mutex_ and
 * runs it with the mutex released; a POST first passes through ReadAndDispatch, which collects its
 * body. Reply, Redirect, Chunked and Slow register through Handle, so the latest of them for a
 * path wins. The delayed answers wait in Pause, which gives up once the destructor sets stopping_,
 * so shutdown does not have to sit out their delays.
 */
#include "tests/support/test_server.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/test_ca.h"

namespace test_support {

// An absent header reads the same as an empty one.
std::string CapturedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

TestServer::TestServer(Scheme scheme) : scheme_(scheme) {
  if (scheme == Scheme::kHttps) {
    const TestCa& ca = TestCa::Get();
    server_ = std::make_unique<httplib::SSLServer>(ca.cert_file.c_str(), ca.key_file.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // An SSLServer is invalid when its certificate or key cannot be loaded.
  if (!server_->is_valid())
    throw std::runtime_error("test server could not be set up");
  Handler dispatch = [this](const httplib::Request& req, httplib::Response& res) {
    Dispatch(req, res);
  };
  const std::string any = R"(/.*)";
  server_->Get(any, dispatch);
  // POST takes a content reader because httplib's own collection of parts is ordered by name,
  // which would lose the order they were sent in.
  server_->Post(
      any, [this](const httplib::Request& req, httplib::Response& res,
                  const httplib::ContentReader& reader) { ReadAndDispatch(req, res, reader); });
  server_->Put(any, dispatch);
  server_->Delete(any, dispatch);
  server_->Options(any, dispatch);
  server_->Patch(any, dispatch);
  // Idle keep-alive connections hold stop() until they time out.
  server_->set_keep_alive_timeout(1);
  // Bound before the thread starts, so port_ is set by the time anyone can call Url.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0)
    throw std::runtime_error("test server could not bind");
  // listen_ended_ lets the wait below finish even if the listen loop returns at once.
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listen_ended_ = true;
  });
  // stop() before the loop runs would be lost and the destructor would hang.
  while (!server_->is_running() && !listen_ended_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  // Set before stop() so that handlers waiting in Pause return; join() then waits for the listen
  // loop to end.
  stopping_ = true;
  server_->stop();
  thread_.join();
}

void TestServer::Handle(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

void TestServer::HandleCaptured(const std::string& path, CapturedHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  captured_routes_[path] = std::move(handler);
}

void TestServer::Reply(const std::string& path,
                       int status,
                       std::string body,
                       std::string content_type,
                       httplib::Headers headers) {
  // Everything is captured by value, since the handler runs on a server thread after Reply has
  // returned.
  Handle(path, [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    for (const auto& h : headers)
      res.set_header(h.first, h.second);
    res.set_content(body, content_type);
  });
}

void TestServer::Redirect(const std::string& path, const std::string& target, int status) {
  Handle(path, [=](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(target, status);
  });
}

void TestServer::Chunked(const std::string& path,
                         std::vector<std::string> chunks,
                         std::chrono::milliseconds delay) {
  Handle(path, [this, chunks, delay](const httplib::Request&, httplib::Response& res) {
    // One call of the provider sends all chunks, pausing before each: three chunks at 100 ms
    // finish after about 300 ms. Returning false drops the connection without a proper end of the
    // body.
    res.set_chunked_content_provider(
        "application/octet-stream", [this, chunks, delay](size_t, httplib::DataSink& sink) {
          for (const std::string& c : chunks) {
            if (!Pause(delay) || !sink.write(c.data(), c.size()))
              return false;
          }
          sink.done();
          return true;
        });
  });
}

void TestServer::Slow(const std::string& path,
                      std::string body,
                      size_t piece,
                      std::chrono::milliseconds delay,
                      size_t stall_after) {
  Handle(path, [=](const httplib::Request&, httplib::Response& res) {
    // httplib calls the provider again with a growing offset until the announced length is sent.
    // With a body of 10, `piece` 4 and `stall_after` 6 it sends 4 bytes, then min(4, 6, 2) = 2,
    // then stalls at offset 6 while the client still expects 4 more.
    res.set_content_provider(
        body.size(), "application/octet-stream",
        [this, body, piece, delay, stall_after](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset >= stall_after) {
            // Holds the connection open until the server stops.
            while (Pause(std::chrono::milliseconds(50))) {
            }
            return false;
          }
          if (!Pause(delay))
            return false;
          size_t n = std::min({piece, body.size() - offset, stall_after - offset});
          return sink.write(body.data() + offset, n);
        });
  });
}

std::string TestServer::Url(const std::string& path) const {
  return std::string(scheme_ == Scheme::kHttps ? "https" : "http") + "://127.0.0.1:" +
         std::to_string(port_) + path;
}

std::vector<CapturedRequest> TestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t TestServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::count_if(requests_.begin(), requests_.end(),
                       [&](const CapturedRequest& r) { return r.path == path; });
}

bool TestServer::WaitForRequests(const std::string& path,
                                 size_t count,
                                 std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before waiting, so requests recorded earlier count. False means the
  // timeout passed first.
  return request_seen_.wait_for(lock, timeout, [&] {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                             [&](const CapturedRequest& r) {
                                               return r.path == path;
                                             })) >= count;
  });
}

void TestServer::ReadAndDispatch(const httplib::Request& req,
                                 httplib::Response& res,
                                 const httplib::ContentReader& reader) {
  // `req` is const and its body has not been read yet, so a copy is filled in and passed on.
  httplib::Request whole = req;
  std::vector<std::string> order;
  if (req.is_multipart_form_data()) {
    // Points at the part being received. The first callback opens a part, and the second may run
    // several times to append its content.
    auto current = whole.files.end();
    reader(
        [&](const httplib::MultipartFormData& field) {
          order.push_back(field.name);
          current = whole.files.emplace(field.name, field);
          return true;
        },
        [&](const char* data, size_t length) {
          current->second.content.append(data, length);
          return true;
        });
  } else {
    reader([&](const char* data, size_t length) {
      whole.body.append(data, length);
      return true;
    });
    // A prefix test, so a type followed by "; charset=utf-8" matches too. Form fields join the
    // query parameters already in `params`.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
      httplib::detail::parse_query_text(whole.body, whole.params);
  }
  Dispatch(whole, res, std::move(order));
}

void TestServer::Dispatch(const httplib::Request& req,
                          httplib::Response& res,
                          std::vector<std::string> part_order) {
  CapturedRequest captured{
      req.method, req.path, req.body, req.headers, req.params, {}, std::move(part_order)};
  // When parts share a name the last one is kept here, while part_order lists each of them.
  for (const auto& f : req.files)
    captured.parts[f.first] = {f.second.filename, f.second.content};
  Handler handler;
  CapturedHandler captured_handler;
  {
    // Handlers are copied out so they can run without the lock: one may call Requests or Handle
    // without deadlock, and a slow one does not hold up other requests.
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before any handler runs and whether or not a route exists, so 404s count and
    // WaitForRequests can return before the answer is sent.
    requests_.push_back(captured);
    auto it = routes_.find(req.path);
    if (it != routes_.end())
      handler = it->second;
    auto captured_it = captured_routes_.find(req.path);
    if (captured_it != captured_routes_.end())
      captured_handler = captured_it->second;
  }
  request_seen_.notify_all();
  // A captured handler takes precedence over a plain one on the same path.
  if (captured_handler) {
    captured_handler(captured, res);
  } else if (handler) {
    handler(req, res);
  } else {
    res.status = 404;
    res.set_content("not found", "text/plain");
  }
}

bool TestServer::Pause(std::chrono::milliseconds delay) const {
  const auto end = std::chrono::steady_clock::now() + delay;
  // Sleeps at most 10 ms at a time to notice stopping_ soon: 25 ms becomes roughly 10, 10 and 5.
  // True means the full delay passed, false that the server is stopping.
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end)
      return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        end - now, std::chrono::milliseconds(10)));
  }
  return false;
}

}  // namespace test_support
