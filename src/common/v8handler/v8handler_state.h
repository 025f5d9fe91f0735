#ifndef SRC_COMMON_V8HANDLER_V8HANDLER_STATE_H_
#define SRC_COMMON_V8HANDLER_V8HANDLER_STATE_H_

#include <map>
#include <string>
#include <utility>

#include "include/cef_v8.h"

// Process-wide state of the bridge. Renderer thread only, hence no locks.

// Key: (name of the awaited reply message, request id).
typedef std::pair<std::string, int> CallbackKey;
// Value: (context current at the request, page function for the reply).
typedef std::pair<CefRefPtr<CefV8Context>, CefRefPtr<CefV8Value>> CallbackEntry;
typedef std::map<CallbackKey, CallbackEntry> CallbackMap;

// Pending replies; filed by the requests, answered by the render-process
// handler, purged per context on its release.
extern CallbackMap callback_map_;

// Page-level callbacks: one frame registers, any frame or notice triggers,
// always inside g_mainContext. Never cleared.
extern std::map<std::string, CefRefPtr<CefV8Value>> g_event_callback;
extern CefRefPtr<CefV8Context> g_mainContext;
extern CefRefPtr<CefV8Value> g_openClass;
extern CefRefPtr<CefV8Value> g_logout;
extern CefRefPtr<CefV8Value> g_netErrorCallback;
extern CefRefPtr<CefV8Value> g_jsCallback;

// Milliseconds since the epoch of the whole second the program was loaded.
extern const double time_stamp;

// Request ids for every message that carries one: 0, 1, 2, ...
int genMsgId();
// Ids of downloads run by the browser process: 1, 2, 3, ...
int genDownloadId();

// Files the page function under the key unless the key is taken.
void FileCallback(const CallbackKey& key,
                  CefRefPtr<CefV8Context> context,
                  CefRefPtr<CefV8Value> function);

#endif  // SRC_COMMON_V8HANDLER_V8HANDLER_STATE_H_
