#ifndef PLATFORM_UPDATE_RELAY_LINE_CHANNEL_H_
#define PLATFORM_UPDATE_RELAY_LINE_CHANNEL_H_

#include <cstddef>
#include <string>

namespace update_relay {

// Reads newline-ended messages from a stream socket it does not own.
class LineReader {
 public:
  enum class Status { kLine, kTimeout, kEnded };

  explicit LineReader(int fd) : fd_(fd) {}

  // The next whole line without its '\n'. `timeout_ms` < 0 waits for ever.
  // End of input, a read error or a line longer than the limit end the
  // stream for good.
  Status Next(std::string* line, int timeout_ms);

 private:
  bool TakeLine(std::string* line);

  int fd_;
  std::string buffer_;
  size_t scanned_ = 0;
  bool ended_ = false;
};

// Writes `line` and a '\n' completely; false when the peer is gone.
bool WriteLine(int fd, const std::string& line);

}  // namespace update_relay

#endif  // PLATFORM_UPDATE_RELAY_LINE_CHANNEL_H_
