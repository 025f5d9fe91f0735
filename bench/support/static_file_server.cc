/*
 * Runs a small HTTP server on the loopback interface that answers GET requests with one file. The
 * constructor binds the socket and starts the accepting thread, which gives each connection a
 * thread of its own. That thread reads the request head, sends the reply's head and body, and
 * closes the connection. The destructor stops the accepting first and then waits for the
 * connections still being served.
 */
#include "bench/support/static_file_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace bench {
namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads up to the blank line that ends the request's head; the request line
// is not looked at, as every GET gets the file.
bool ReadRequestHead(int connection) {
  std::string head;
  char buffer[4096];
  // The whole head is searched after each read, since the blank line may be split between two
  // reads.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const ssize_t n = read(connection, buffer, sizeof buffer);
    if (n <= 0)
      return false;
    head.append(buffer, static_cast<size_t>(n));
  }
  return head.compare(0, 4, "GET ") == 0;
}

}  // namespace

// The port stays zero for bind(), so the kernel picks a free one and getsockname() reads it back.
// On failure listen_fd_ stays -1 and no thread is started, which the destructor relies on.
StaticFileServer::StaticFileServer(const std::string& path) : path_(path) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0)
      close(fd);
    return;
  }
  listen_fd_ = fd;
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread(&StaticFileServer::AcceptLoop, this);
}

StaticFileServer::~StaticFileServer() {
  if (listen_fd_ < 0)
    return;
  // Wakes the blocked accept(); the loop then ends.
  shutdown(listen_fd_, SHUT_RDWR);
  // Once the acceptor has ended, connections_ can no longer grow, so the loop below walks it
  // without the mutex.
  acceptor_.join();
  close(listen_fd_);
  for (std::thread& connection : connections_)
    connection.join();
}

std::string StaticFileServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/file";
}

void StaticFileServer::AcceptLoop() {
  for (;;) {
    const int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      return;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, connection] {
      Serve(connection);
      close(connection);
    });
  }
}

void StaticFileServer::Serve(int connection) const {
  if (!ReadRequestHead(connection))
    return;
  const int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (file < 0 || fstat(file, &info) != 0) {
    WriteAll(connection,
             "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    if (file >= 0)
      close(file);
    return;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  if (WriteAll(connection,
               "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
               "Content-Length: " +
                   std::to_string(size) + "\r\nConnection: close\r\n\r\n")) {
    off_t offset = 0;
    // sendfile() advances offset itself and may send less than asked, hence the loop; it also ends
    // on an error or if the file has shrunk.
    while (static_cast<size_t>(offset) < size &&
           sendfile(connection, file, &offset, size - static_cast<size_t>(offset)) > 0) {
    }
  }
  close(file);
}

}  // namespace bench
