#ifndef CLIENT_LOCAL_CONFIG_H_
#define CLIENT_LOCAL_CONFIG_H_

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <mutex>

#include "client/log_config/background_writer.h"

// The user's settings in config.json of the browser's data folder. Reads and
// changes happen in memory on the caller's thread; a change reaches the file
// at the next 30-second tick, at flush() or at shut-down. Keys the client
// does not know are kept. A failed write is tried again at the next of these.
class CLocalConfig : public QObject {
  Q_OBJECT

 public:
  static CLocalConfig* ShareInstance();
  // Ends the worker and writes a change still pending, also when the worker
  // does not end within its 1000 ms (recorded in the local log).
  static void PureInstance();

  // "advice" -> "up_log": whether a report sends the client's log; false
  // when absent.
  bool autoUploadLogWhenAdvice();
  // False, and nothing changes, when the value is already `upload`.
  bool SetAutoUploadLogWhenAdvice(bool upload);
  // "guide" -> "capture"; true when absent.
  bool showGuideCapture();
  void SetNotShowGuideCapture();

  // Writes the file now if something changed; true when the file is up to
  // date afterwards.
  bool flush();
  QString configPathFileName() const { return path_; }

 public slots:
  void onThreadWrite();

 private:
  CLocalConfig();
  ~CLocalConfig() override;
  // The destructor's write, for a worker that outlived its stop: waits at
  // most `wait` for the lock the worker may hold.
  void finalWrite(std::chrono::milliseconds wait);
  // Under lock_.
  bool writeIfDirty();
  bool subBool(const QString& group, const QString& key, bool absent);
  void setSubBool(const QString& group, const QString& key, bool value);

  std::timed_mutex lock_;
  QMap<QString, QVariant> settings_;
  bool dirty_ = false;
  QString path_;
  BackgroundWriter writer_;

  static inline CLocalConfig* instance_ = nullptr;
  // One whose worker outlived its stop: kept, since the worker may still use
  // it.
  static inline CLocalConfig* outlived_ = nullptr;
};

#endif  // CLIENT_LOCAL_CONFIG_H_
