#include "client/log_config/local_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

#include "client/log_config/log_file.h"
#include "client/log_config/log_stamp.h"
#include "client/log_config/old_log_files.h"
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
  va_copy(attempt, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
  va_end(attempt);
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

CLocalLog* CLocalLog::ShareInstance() {
  return WriterSingleton<CLocalLog>::share(&CLocalLog::onThreadWrite);
}

void CLocalLog::PureInstance() {
  WriterSingleton<CLocalLog>::pure(kStopWaitMs);
}

CLocalLog::CLocalLog() {
  const QString folder =
      QString("%1/%2").arg(QString::fromStdString(os::StateHome()), "QUORVATEACHER");
  QDir().mkpath(folder);
  file_ = std::make_unique<LogFile>(
      QString("%1%2log_%3.txt")
          .arg(folder, QDir::separator(),
               QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss_zzz")));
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
  // The line is made outside the lock, in a buffer each thread keeps.
  thread_local std::string line;
  const size_t length = static_cast<size_t>(text.size());
  line.resize(kLogStampLength + length + 2);
  writeLogStamp(&line[0]);
  const auto* from = reinterpret_cast<const char16_t*>(text.constData());
  char* to = &line[kLogStampLength];
  for (size_t i = 0; i < length; ++i)
    to[i] = from[i] < 0x100 ? static_cast<char>(from[i]) : '?';
  to[length] = '\r';
  to[length + 1] = '\n';
  if (lcEcho().isDebugEnabled())
    qCDebug(lcEcho).noquote() << QLatin1String(line.data(), kLogStampLength) + text;
  int count;
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_ += line;
    count = ++pendingLines_;
    queued_.store(count, std::memory_order_relaxed);
  }
  // The worker acts only on a full batch, or on the first line after a tick.
  if (count == kBatchLines || (count == 1 && flushNow_))
    writer_.wake();
}

void CLocalLog::writePending(bool push) {
  std::lock_guard<std::mutex> writing(writeLock_);
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.swap(taken_);
    pendingLines_ = 0;
    queued_.store(0, std::memory_order_relaxed);
  }
  file_->write(taken_);
  taken_.clear();
  if (push)
    file_->push();
}

void CLocalLog::pushGathered() {
  std::lock_guard<std::mutex> writing(writeLock_);
  file_->push();
}

void CLocalLog::flush() {
  writePending(true);
}

QString CLocalLog::logPathFileName() {
  flush();
  return file_->path();
}

bool CLocalLog::batchComes() {
  for (auto waited = std::chrono::microseconds::zero(); waited < kLinger; waited += kLingerStep) {
    std::this_thread::sleep_for(kLingerStep);
    if (queued_.load(std::memory_order_relaxed) >= kBatchLines)
      return true;
  }
  return false;
}

void CLocalLog::onThreadWrite() {
  while (!writer_.quitting()) {
    const int count = queued_.load(std::memory_order_relaxed);
    if (count >= kBatchLines || (count > 0 && flushNow_)) {
      flushNow_ = false;
      writePending(false);
      continue;
    }
    if (batchComes())
      continue;
    pushGathered();
    if (writer_.waitForWork())
      flushNow_ = true;
  }
}
