/*
 * Holds the bridge's shared state and supplies what a pending reply is filed under: an id from
 * genMsgId becomes part of a CallbackKey, and FileCallback enters that in callback_map_.
 */
#include "src/common/v8handler/v8handler_state.h"

#include <ctime>

namespace {

// Whole seconds scaled to milliseconds, so 1700000000 gives 1700000000000.
double LoadTimeStamp() {
  return static_cast<double>(std::time(nullptr)) * 1000;
}

}  // namespace

CallbackMap callback_map_;
std::map<std::string, CefRefPtr<CefV8Value>> g_event_callback;
CefRefPtr<CefV8Context> g_mainContext;
CefRefPtr<CefV8Value> g_openClass;
CefRefPtr<CefV8Value> g_logout;
CefRefPtr<CefV8Value> g_netErrorCallback;
CefRefPtr<CefV8Value> g_jsCallback;
const double time_stamp = LoadTimeStamp();

int genMsgId() {
  static int next_id = 0;
  return next_id++;
}

int genDownloadId() {
  static int next_id = 1;
  return next_id++;
}

void FileCallback(const CallbackKey& key,
                  CefRefPtr<CefV8Context> context,
                  CefRefPtr<CefV8Value> function) {
  callback_map_.insert(std::make_pair(key, CallbackEntry(context, function)));
}
