#ifndef INCLUDE_CEF_CRASH_UTIL_H_
#define INCLUDE_CEF_CRASH_UTIL_H_

#include <map>
#include <string>

#include "include/cef_base.h"

// Stores a key for crash dumps; an empty value removes the key. Thread-safe.
void CefSetCrashKeyValue(const CefString& key, const CefString& value);
// Snapshot of every crash key, for the crash reporter.
std::map<std::string, std::string> CefGetCrashKeyValues();

#endif  // INCLUDE_CEF_CRASH_UTIL_H_
