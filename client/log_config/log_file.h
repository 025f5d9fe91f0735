#ifndef CLIENT_LOG_FILE_H_
#define CLIENT_LOG_FILE_H_

#include <QFile>
#include <QString>

#include <string>

// The local log's file, made by the first push and then kept open for
// appending. Text gathers in memory and goes to the file in one write at
// push(), or once kPushBytes have gathered. Not thread-safe: the log
// serialises its batches.
class LogFile {
 public:
  static constexpr size_t kPushBytes = 64 * 1024;

  explicit LogFile(const QString& path) : file_(path) {}

  QString path() const { return file_.fileName(); }
  // Adds the bytes. False when a push it made failed.
  bool write(const std::string& bytes);
  // Writes everything gathered. False when the path is empty or the file
  // cannot be opened or written: those bytes are lost, and the next push
  // opens the file afresh.
  bool push();

 private:
  QFile file_;
  std::string gathered_;
};

#endif  // CLIENT_LOG_FILE_H_
