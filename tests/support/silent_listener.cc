/*
 * Opens a listening TCP socket and holds it until destruction without ever calling accept, so the
 * kernel completes connections from its backlog and clients wait for a reply.
 */
#include "tests/support/silent_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

SilentListener::SilentListener(const std::string& address)
    : address_(address), fd_(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  inet_pton(AF_INET, address_.c_str(), &addr.sin_addr);
  bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  // The address was bound with port 0, which lets the system pick a free one; getsockname reads
  // back which.
  socklen_t len = sizeof(addr);
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(fd_, 8);
}

SilentListener::~SilentListener() {
  close(fd_);
}

std::string SilentListener::Url(const std::string& path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + path;
}

}  // namespace test_support
