/*
 * Keeps a process-wide table of crash keys behind one mutex. Setting an empty value removes the
 * key, so no stored value is empty, and readers get a copy made under the lock.
 */
#include "include/cef_crash_util.h"

#include <mutex>

namespace {

std::mutex& CrashKeyMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, std::string>& CrashKeys() {
  static auto* keys = new std::map<std::string, std::string>();
  return *keys;
}

}  // namespace

void CefSetCrashKeyValue(const CefString& key, const CefString& value) {
  std::lock_guard<std::mutex> lock(CrashKeyMutex());
  if (value.empty())
    CrashKeys().erase(key.ToString());
  else
    CrashKeys()[key.ToString()] = value.ToString();
}

std::map<std::string, std::string> CefGetCrashKeyValues() {
  std::lock_guard<std::mutex> lock(CrashKeyMutex());
  return CrashKeys();
}
