#ifndef CLIENT_LOCAL_LOG_H_
#define CLIENT_LOCAL_LOG_H_

#include <QObject>
#include <QQueue>
#include <QString>

#include <atomic>
#include <mutex>

#include "client/background_writer.h"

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

  CLocalLog();
  ~CLocalLog() override;
  int pendingCount();

  std::atomic<bool> flushNow_{false};
  std::mutex lock_;
  // One batch reaches the file at a time, in the order batches are taken.
  std::mutex writeLock_;
  QQueue<QString> pending_;
  QString path_;
  BackgroundWriter writer_;
};

// Appends the lines, each as Latin-1 followed by CR LF. False when the path
// is empty or the file cannot be opened or written.
bool writeLogToFile(const QQueue<QString>& lines, const QString& path);

#endif  // CLIENT_LOCAL_LOG_H_
