#include "platform/update_relay/line_channel.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace update_relay {
namespace {

// Far above any update server answer; a peer that sends more is broken.
constexpr size_t kMaxLine = 16 * 1024 * 1024;

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool LineReader::TakeLine(std::string* line) {
  size_t end = buffer_.find('\n', scanned_);
  if (end == std::string::npos) {
    scanned_ = buffer_.size();
    return false;
  }
  line->assign(buffer_, 0, end);
  buffer_.erase(0, end + 1);
  scanned_ = 0;
  return true;
}

LineReader::Status LineReader::Next(std::string* line, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (TakeLine(line))
      return Status::kLine;
    if (ended_)
      return Status::kEnded;
    pollfd pfd{fd_, POLLIN, 0};
    int wait = timeout_ms < 0 ? -1 : RemainingMs(deadline);
    int ready = poll(&pfd, 1, wait);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0)
      return Status::kTimeout;
    char chunk[65536];
    ssize_t got = ready < 0 ? -1 : recv(fd_, chunk, sizeof(chunk), 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0 || buffer_.size() + static_cast<size_t>(got) > kMaxLine) {
      ended_ = true;
      buffer_.clear();
      scanned_ = 0;
      return Status::kEnded;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

bool WriteLine(int fd, const std::string& line) {
  std::string data = line + '\n';
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace update_relay
