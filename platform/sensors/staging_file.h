#ifndef PLATFORM_SENSORS_STAGING_FILE_H_
#define PLATFORM_SENSORS_STAGING_FILE_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sensors_analytics {

// The staging file: a fixed-size header line "# sent <16 digits>\n" holding
// the byte offset of the first event not yet delivered, then one JSON
// object per line. Delivery only rewrites the header, so a crash at any
// point loses no staged event. Open holds an exclusive lock on the file's
// companion `path + ".lock"` until Close: one client at a time.
// Not thread-safe: the SDK guards it.
class StagingFile {
 public:
  StagingFile() = default;
  ~StagingFile();
  StagingFile(const StagingFile&) = delete;
  StagingFile& operator=(const StagingFile&) = delete;

  // Makes the folder when missing, takes the lock, reloads the undelivered
  // events (lines that do not read as one JSON object in valid UTF-8, a
  // torn last line among them, are skipped) and writes them back
  // compacted. False, with the reason in `error` and nothing held, when any
  // step fails.
  bool Open(const std::string& path, std::string* error);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // Appends one event (a JSON object without a line break).
  bool Append(const std::string& line);
  // The oldest `count` undelivered events, or all when fewer.
  std::vector<std::string> Oldest(size_t count) const;
  size_t size() const { return lines_.size(); }
  // The oldest `count` events were delivered.
  bool MarkDelivered(size_t count);

 private:
  bool WriteHeader();
  bool Compact(const std::string& path, std::string* error);

  int fd_ = -1;
  int lock_fd_ = -1;
  std::deque<std::string> lines_;
  uint64_t first_undelivered_ = 0;
  uint64_t end_ = 0;
};

// The undelivered events of a staging file's content.
std::vector<std::string> UndeliveredEvents(const std::string& content);

}  // namespace sensors_analytics

#endif  // PLATFORM_SENSORS_STAGING_FILE_H_
