#ifndef BENCH_SUPPORT_STATIC_FILE_SERVER_H_
#define BENCH_SUPPORT_STATIC_FILE_SERVER_H_

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Serves one file to every GET on 127.0.0.1 at a free port, one connection
// per request, with sendfile(2): the kernel copies straight from the page
// cache, so the server is not what limits a client on the same machine.
class StaticFileServer {
 public:
  explicit StaticFileServer(const std::string& path);
  ~StaticFileServer();
  StaticFileServer(const StaticFileServer&) = delete;
  StaticFileServer& operator=(const StaticFileServer&) = delete;

  // False when the server could not start listening.
  bool listening() const { return listen_fd_ >= 0; }
  // "http://127.0.0.1:<port>/file".
  std::string Url() const;

 private:
  void AcceptLoop();
  void Serve(int connection) const;

  const std::string path_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace bench

#endif  // BENCH_SUPPORT_STATIC_FILE_SERVER_H_
