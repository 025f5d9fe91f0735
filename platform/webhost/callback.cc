#include "platform/webhost/callback.h"

#include <mutex>

namespace webhost {
namespace {

// Recursive: the client's callback may log through the host again.
std::recursive_mutex g_mutex;

}  // namespace

void SetCallback(IInterfaceCallback* object) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  callback = object;
}

void ReportQos(const std::string& event, const std::string& message) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (callback)
    callback->reportQos(event.c_str(), message.c_str());
}

void WriteLog(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (callback)
    callback->writeLog(text.c_str());
}

}  // namespace webhost
