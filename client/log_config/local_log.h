#ifndef CLIENT_LOCAL_LOG_H_
#define CLIENT_LOCAL_LOG_H_

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "client/log_config/background_writer.h"
#include "client/log_config/log_file.h"

// The client's own log: "log_<start time>.txt" in $XDG_STATE_HOME/QUORVATEACHER,
// one file per start, Latin-1 lines "MM/dd hh:mm:ss_zzz <text>" ending in CR LF.
// Any thread logs without touching the disk; the worker writes each batch of
// ten or more lines to the file as soon as they are there, and whatever is
// pending at each 30-second tick. Files of the folder older than seven days
// go at start.
class CLocalLog : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBatchLines = 10;

  // The one log of the process, made by the first call. It outlives its end:
  // afterwards it is the same log, and its lines go to standard error.
  static CLocalLog* ShareInstance();
  // Ends the log: stops the worker and writes what is still pending. A
  // worker that does not stop within 1000 ms is recorded in the log, and the
  // pending lines are written here all the same, unless the worker holds
  // the file for 1000 ms more.
  static void PureInstance();

  // printf-style; the text is read as UTF-8, never cut short.
  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void log(const QString& text);
  // Returns once every line logged before the call is in the file, including
  // a batch the worker had already taken.
  void flush();
  // flush(), then the file's path.
  QString logPathFileName();
  bool isLogToFile() const { return true; }

 public slots:
  void onThreadWrite();

 private:
  CLocalLog();
  ~CLocalLog() override = default;
  // Queues a stamped line (or, after the end, writes it to standard error)
  // and echoes it with `echo` as its text, unless that is null.
  void queue(const std::string& line, const QString* echo);
  // Takes the pending lines and writes them; under writeLock_.
  void writeTaken();
  // Turns later lines to standard error, waits for echoes under way, and
  // writes what is pending.
  void end();

  std::atomic<bool> flushNow_{false};
  std::mutex lock_;
  // Under lock_: set once by end().
  bool ended_ = false;
  // The pending lines as the file takes them (stamped, Latin-1, each ended
  // by CR LF), and their number.
  std::string pending_;
  int pendingLines_ = 0;
  // pendingLines_, for the worker to watch without the lock.
  std::atomic<int> queued_{0};
  // Lines queued before the end whose debug echo is still under way.
  std::atomic<int> echoing_{0};
  // Over file_ and taken_: one batch reaches the file at a time, in the
  // order taken.
  std::timed_mutex writeLock_;
  // The batch being written. Swapped with pending_, so both keep their
  // memory and logging seldom allocates.
  std::string taken_;
  LogFile file_;
  BackgroundWriter writer_;
};

#endif  // CLIENT_LOCAL_LOG_H_
