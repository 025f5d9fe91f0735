/*
 * Collects log lines in memory and appends them to one file per instance in batches. log() stamps
 * and queues a line; the worker in onThreadWrite calls flush() for a full batch or for lines
 * waiting after a tick, and the destructor flushes the rest. lock_ guards just the queue, while
 * writeLock_ keeps whole batches in order; where both are held, writeLock_ is taken first.
 */
#include "client/local_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "client/log_stamp.h"
#include "client/old_log_files.h"
#include "client/util_files.h"
#include "platform/os/os.h"

namespace {

// The echo of every line; a deployment may switch it off with the rule
// "quorvat.log.debug=false".
Q_LOGGING_CATEGORY(lcEcho, "quorvat.log")

constexpr size_t kFirstFormatSize = 256;
constexpr unsigned long kStopWaitMs = 1000;

QString FormatText(const char* format, va_list args) {
  std::vector<char> buffer(kFirstFormatSize);
  va_list attempt;
  // vsnprintf uses up its va_list, so each attempt gets a copy and `args` stays fit for the
  // second.
  va_copy(attempt, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
  va_end(attempt);
  // The length leaves out the closing null: 255 characters fit in 256 bytes, while 256 need a
  // second pass with 257.
  if (length >= 0 && static_cast<size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<size_t>(length) + 1);
    va_copy(attempt, args);
    length = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
    va_end(attempt);
  }
  if (length < 0)
    return QString("unformattable log text: %1").arg(QString::fromUtf8(format));
  return QString::fromUtf8(buffer.data(), length);
}

}  // namespace

bool writeLogToFile(const QQueue<QString>& lines, const QString& path) {
  if (path.isEmpty())
    return false;
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    return false;
  // True only when the whole batch was taken and flushed.
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  return written;
}

CLocalLog* CLocalLog::ShareInstance() {
  return WriterSingleton<CLocalLog>::share(&CLocalLog::onThreadWrite);
}

void CLocalLog::PureInstance() {
  WriterSingleton<CLocalLog>::pure(kStopWaitMs);
}

CLocalLog::CLocalLog() {
  const QString folder =
      QString("%1/%2").arg(QString::fromStdString(os::StateHome()), "QUORVATEACHER");
  Util_CreateMutilDir(folder);
  path_ = QString("%1%2log_%3.txt")
              .arg(folder, QDir::separator(),
                   QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss_zzz"));
  autoDeleteOldLocalFiles(folder, QDateTime::currentDateTime());
}

CLocalLog::~CLocalLog() {
  flush();
}

void CLocalLog::log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const QString text = FormatText(format, args);
  va_end(args);
  log(text);
}

void CLocalLog::log(const QString& text) {
  const QString line = localLogStamp() + text;
  qCDebug(lcEcho).noquote() << line;
  int count;
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.enqueue(line);
    // Read under the lock, so each size is seen by the caller whose line made it, and later lines
    // of an overfull batch do not wake the worker again.
    count = pending_.size();
  }
  // The worker acts only on a full batch, or on the first line after a tick.
  if (count == kBatchLines || (count == 1 && flushNow_))
    writer_.wake();
}

void CLocalLog::flush() {
  // Held from the swap to the end of the write, so a later batch cannot reach the file before an
  // earlier one. lock_ is released before the disk is touched, so callers of log() do not wait for
  // it.
  std::lock_guard<std::mutex> writing(writeLock_);
  QQueue<QString> batch;
  {
    std::lock_guard<std::mutex> hold(lock_);
    batch.swap(pending_);
  }
  if (!batch.isEmpty())
    writeLogToFile(batch, path_);
}

QString CLocalLog::logPathFileName() {
  // Lines logged before this call are thus handed to the file before the caller gets its name.
  flush();
  return path_;
}

int CLocalLog::pendingCount() {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_.size();
}

void CLocalLog::onThreadWrite() {
  while (!writer_.quitting()) {
    const int count = pendingCount();
    if (count >= kBatchLines || (count > 0 && flushNow_)) {
      // Reset before the flush, so lines that come during it wait for a full batch or the next
      // tick.
      flushNow_ = false;
      flush();
      // Looks at the quit flag and the count again before waiting, as lines may have come during
      // the write.
      continue;
    }
    if (writer_.waitForWork())
      flushNow_ = true;
  }
}
