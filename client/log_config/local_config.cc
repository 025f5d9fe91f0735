/*
 * Keeps the settings in memory under lock_ and lets a worker save them. Setters only change the
 * map and mark it dirty; the worker, flush() and shut-down all write through writeIfDirty(), which
 * clears the mark on success.
 */
#include "client/log_config/local_config.h"

#include <QDir>

#include <utility>

#include "client/log_config/config_file.h"
#include "client/log_config/local_log.h"
#include "platform/webhost/webhost_functions.h"

namespace {

constexpr unsigned long kStopWaitMs = 1000;

QString ConfigPath() {
  const DllString folder = WebHost_GetCachePath();
  return QString("%1%2config.json")
      .arg(folder.data ? QString::fromUtf8(folder.data) : QString(), QDir::separator());
}

}  // namespace

CLocalConfig* CLocalConfig::ShareInstance() {
  if (!instance_) {
    instance_ = new CLocalConfig;
    // Started only once the constructor has read the file, so the loop never meets half-loaded
    // settings.
    instance_->writer_.start(instance_, &CLocalConfig::onThreadWrite);
  }
  return instance_;
}

void CLocalConfig::PureInstance() {
  // Cleared first: a later ShareInstance() builds a new object from the file.
  CLocalConfig* instance = std::exchange(instance_, nullptr);
  if (!instance)
    return;
  // Deleting is allowed only once the thread has ended; the destructor then writes what is
  // pending.
  if (instance->writer_.stop(kStopWaitMs)) {
    delete instance;
    return;
  }
  CLocalLog::ShareInstance()->log("log thread is not quited");
  instance->finalWrite(std::chrono::milliseconds(kStopWaitMs));
  outlived_ = instance;
}

CLocalConfig::CLocalConfig() : path_(ConfigPath()) {
  readConfigFromFile(settings_, path_);
}

CLocalConfig::~CLocalConfig() {
  std::lock_guard<std::timed_mutex> hold(lock_);
  writeIfDirty();
}

void CLocalConfig::finalWrite(std::chrono::milliseconds wait) {
  // A timed wait, because a worker stuck in a write keeps the lock. With the stop before it,
  // shut-down waits about 2000 ms at most for the two.
  std::unique_lock<std::timed_mutex> hold(lock_, wait);
  if (!hold.owns_lock())
    CLocalLog::ShareInstance()->log("config.json not written: its writer holds it");
  else
    writeIfDirty();
}

bool CLocalConfig::writeIfDirty() {
  // With nothing dirty, this returns true without touching the file.
  if (dirty_ && writeConfigToFile(settings_, path_))
    dirty_ = false;
  return !dirty_;
}

bool CLocalConfig::subBool(const QString& group, const QString& key, bool absent) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  const QVariantMap values = settings_.value(group).toMap();
  return values.contains(key) ? values.value(key).toBool() : absent;
}

void CLocalConfig::setSubBool(const QString& group, const QString& key, bool value) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  dirty_ = true;
  // value() gives a copy, so the group is changed and put back whole; its other keys survive. A
  // missing group starts empty.
  QVariantMap values = settings_.value(group).toMap();
  values.insert(key, value);
  settings_.insert(group, values);
}

bool CLocalConfig::autoUploadLogWhenAdvice() {
  return subBool("advice", "up_log", false);
}

bool CLocalConfig::SetAutoUploadLogWhenAdvice(bool upload) {
  // An unchanged value returns here, which spares a write, since setSubBool() marks the map dirty
  // even for an equal value.
  if (autoUploadLogWhenAdvice() == upload)
    return false;
  setSubBool("advice", "up_log", upload);
  return true;
}

bool CLocalConfig::showGuideCapture() {
  return subBool("guide", "capture", true);
}

void CLocalConfig::SetNotShowGuideCapture() {
  setSubBool("guide", "capture", false);
}

bool CLocalConfig::flush() {
  std::lock_guard<std::timed_mutex> hold(lock_);
  return writeIfDirty();
}

void CLocalConfig::onThreadWrite() {
  while (!writer_.quitting()) {
    // Tick or wake makes no difference here. The wake from stop() also leads to a flush before the
    // loop sees quitting() and ends.
    writer_.waitForWork();
    flush();
  }
}
