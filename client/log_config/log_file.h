#ifndef CLIENT_LOG_FILE_H_
#define CLIENT_LOG_FILE_H_

#include <QString>

#include <string>

// The local log's file: made by the first batch, then kept open for
// appending. Not thread-safe: the log serialises its batches.
class LogFile {
 public:
  explicit LogFile(const QString& path) : path_(path) {}
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const QString& path() const { return path_; }

 private:
  friend bool writeLogToFile(const std::string& batch, LogFile& file);

  QString path_;
  int fd_ = -1;
};

// Appends one batch of lines (Latin-1, each ended by CR LF) with one write:
// nothing of it waits in the process's memory, so a crash right after the
// call loses none of it. False when the path is empty or the file cannot be
// opened or written: the batch is lost, and the next one opens the file
// afresh.
bool writeLogToFile(const std::string& batch, LogFile& file);

#endif  // CLIENT_LOG_FILE_H_
