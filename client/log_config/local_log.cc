#include "client/log_config/local_log.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "client/log_config/latin1.h"
#include "client/log_config/log_stamp.h"
#include "client/log_config/old_log_files.h"
#include "client/log_config/write_all.h"
#include "platform/os/os.h"

namespace {

constexpr size_t kFirstFormatSize = 256;
constexpr unsigned long kStopWaitMs = 1000;
constexpr std::chrono::milliseconds kEndWait{kStopWaitMs};

// The echo of every line; a deployment may switch it off with the rule
// "quorvat.log.debug=false". Never destroyed, so that a thread still logging
// while the process exits does not meet it gone.
const QLoggingCategory& Echo() {
  static const QLoggingCategory* const category = new QLoggingCategory("quorvat.log");
  return *category;
}

// Set once the log exists, for PureInstance to find without making it.
std::atomic<CLocalLog*> g_made{nullptr};

// The text in a buffer each thread keeps, so that logging seldom allocates;
// never cut short. The view stays valid until the thread's next call.
std::string_view FormatText(const char* format, va_list args) {
  thread_local std::vector<char> buffer(kFirstFormatSize);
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
  if (length < 0) {
    const std::string text = std::string("unformattable log text: ") + format;
    buffer.assign(text.begin(), text.end());
    length = static_cast<int>(text.size());
  }
  return std::string_view(buffer.data(), static_cast<size_t>(length));
}

// The stamp and CR LF around a text of `length` characters, in a buffer
// each thread keeps; returns where the text goes.
char* StampedLine(std::string& line, size_t length) {
  line.resize(kLogStampLength + length + 2);
  writeLogStamp(&line[0]);
  line[kLogStampLength + length] = '\r';
  line[kLogStampLength + length + 1] = '\n';
  return &line[kLogStampLength];
}

QString LogPath() {
  const QString folder =
      QString("%1/%2").arg(QString::fromStdString(os::StateHome()), "QUORVATEACHER");
  QDir().mkpath(folder);
  autoDeleteOldLocalFiles(folder, QDateTime::currentDateTime());
  return QString("%1%2log_%3.txt")
      .arg(folder, QDir::separator(), QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss_zzz"));
}

}  // namespace

CLocalLog* CLocalLog::ShareInstance() {
  static CLocalLog* const log = [] {
    auto* made = new CLocalLog;
    made->writer_.start(made, &CLocalLog::onThreadWrite);
    g_made.store(made, std::memory_order_release);
    return made;
  }();
  return log;
}

void CLocalLog::PureInstance() {
  CLocalLog* log = g_made.load(std::memory_order_acquire);
  if (!log)
    return;
  {
    std::lock_guard<std::mutex> hold(log->lock_);
    if (log->ended_)
      return;
  }
  if (!log->writer_.stop(kStopWaitMs))
    log->log("log thread is not quited");
  log->end();
}

CLocalLog::CLocalLog() : file_(LogPath()) {}

void CLocalLog::log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string_view text = FormatText(format, args);
  va_end(args);
  thread_local std::string line;
  line.resize(kLogStampLength + text.size() + 2);
  const size_t length = latin1FromUtf8(text, &line[kLogStampLength]);
  StampedLine(line, length);
  if (Echo().isDebugEnabled()) {
    const QString echo = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    queue(line, &echo);
  } else {
    queue(line, nullptr);
  }
}

void CLocalLog::log(const QString& text) {
  thread_local std::string line;
  const size_t length = static_cast<size_t>(text.size());
  char* to = StampedLine(line, length);
  const auto* from = reinterpret_cast<const char16_t*>(text.constData());
  for (size_t i = 0; i < length; ++i)
    to[i] = from[i] < 0x100 ? static_cast<char>(from[i]) : '?';
  queue(line, Echo().isDebugEnabled() ? &text : nullptr);
}

void CLocalLog::queue(const std::string& line, const QString* echo) {
  int count;
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (ended_) {
      hold.unlock();
      // Without Qt, which may be tearing itself down by then.
      WriteAll(STDERR_FILENO, line.data(), line.size());
      return;
    }
    pending_ += line;
    count = ++pendingLines_;
    queued_.store(count, std::memory_order_relaxed);
    if (echo)
      echoing_.fetch_add(1, std::memory_order_relaxed);
  }
  if (echo) {
    qCDebug(Echo).noquote() << QLatin1String(line.data(), kLogStampLength) + *echo;
    echoing_.fetch_sub(1, std::memory_order_release);
  }
  // The worker acts only on a full batch, or on the first line after a tick.
  if (count == kBatchLines || (count == 1 && flushNow_))
    writer_.wake();
}

void CLocalLog::writeTaken() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.swap(taken_);
    pendingLines_ = 0;
    queued_.store(0, std::memory_order_relaxed);
  }
  if (!taken_.empty())
    writeLogToFile(taken_, file_);
  taken_.clear();
}

void CLocalLog::flush() {
  std::lock_guard<std::timed_mutex> writing(writeLock_);
  writeTaken();
}

QString CLocalLog::logPathFileName() {
  flush();
  return file_.path();
}

void CLocalLog::end() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
  }
  const auto deadline = std::chrono::steady_clock::now() + kEndWait;
  while (echoing_.load(std::memory_order_acquire) > 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  std::unique_lock<std::timed_mutex> writing(writeLock_, kEndWait);
  if (writing.owns_lock()) {
    writeTaken();
    return;
  }
  // A write that has not come back holds the file: what is left goes where
  // later lines go.
  std::string left;
  {
    std::lock_guard<std::mutex> hold(lock_);
    left.swap(pending_);
  }
  WriteAll(STDERR_FILENO, left.data(), left.size());
}

void CLocalLog::onThreadWrite() {
  while (!writer_.quitting()) {
    const int count = queued_.load(std::memory_order_relaxed);
    if (count >= kBatchLines || (count > 0 && flushNow_)) {
      flushNow_ = false;
      flush();
      continue;
    }
    if (writer_.waitForWork())
      flushNow_ = true;
  }
}
