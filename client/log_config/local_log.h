#ifndef CLIENT_LOCAL_LOG_H_
#define CLIENT_LOCAL_LOG_H_

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "client/log_config/background_writer.h"

class LogFile;

// The client's own log: "log_<start time>.txt" in $XDG_STATE_HOME/QUORVATEACHER,
// one file per start, Latin-1 lines "MM/dd hh:mm:ss_zzz <text>" ending in CR LF.
// Any thread logs without touching the disk; the worker writes in batches of
// ten or more lines, and whatever is pending at each 30-second tick. Files of
// the folder older than seven days go at start.
class CLocalLog : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBatchLines = 10;

  static CLocalLog* ShareInstance();
  // Ends the worker and writes what is still pending.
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
  friend class WriterSingleton<CLocalLog>;

  // After a write the worker looks for the next batch every kLingerStep for
  // kLinger before it sleeps: busy producers then need not wake it, and it
  // takes the lock from them seldom.
  static constexpr std::chrono::microseconds kLinger{2000};
  static constexpr std::chrono::microseconds kLingerStep{200};

  CLocalLog();
  ~CLocalLog() override;
  // Takes the pending lines into the file; `push` makes sure they are
  // written, not only gathered.
  void writePending(bool push);
  // Writes what earlier batches gathered; lines still pending stay.
  void pushGathered();
  bool batchComes();

  std::atomic<bool> flushNow_{false};
  std::mutex lock_;
  // Over file_: one batch reaches the file at a time, in the order taken.
  std::mutex writeLock_;
  // The pending lines as the file takes them (stamped, Latin-1, each ended
  // by CR LF), and their number.
  std::string pending_;
  int pendingLines_ = 0;
  // pendingLines_, for the worker to watch without the lock.
  std::atomic<int> queued_{0};
  // Under writeLock_: the lines being written. Swapped with pending_, so
  // both keep their memory and logging seldom allocates.
  std::string taken_;
  std::unique_ptr<LogFile> file_;
  BackgroundWriter writer_;
};

#endif  // CLIENT_LOCAL_LOG_H_
