#ifndef SRC_COMMON_MEDIA_VINTREL_CALLBACK_H_
#define SRC_COMMON_MEDIA_VINTREL_CALLBACK_H_

#include <map>

#include "include/cef_browser.h"
#include "include/cef_v8.h"

// The page's functions for one media core, and the frame they belong to.
struct VintrelCallback {
  scoped_refptr<CefV8Context> context;
  scoped_refptr<CefBrowser> browser;
  scoped_refptr<CefV8Value> video_data;
  scoped_refptr<CefV8Value> audio_data;
  scoped_refptr<CefV8Value> signal_common;
  scoped_refptr<CefV8Value> device_common;
  scoped_refptr<CefV8Value> network_common;
  scoped_refptr<CefV8Value> log_common;
  scoped_refptr<CefV8Value> core_common;
};

// Records by core id; an entry lives until the library reports its core
// destroyed. Renderer main thread only, like g_coreid: the core whose log
// function receives the browser's "sc_msg" texts.
extern std::map<int, VintrelCallback> g_mapCoreId2Callback;
extern int g_coreid;

// The callbacks handed to the library. They may run on any thread: each one
// copies its arguments and posts their delivery to the page function of the
// core's record on the renderer thread, and returns without waiting. A null
// text arrives as ""; a frame whose length does not fit an int, or that has
// no bytes, is dropped with a log line.
void videoDataCallback(int core,
                       const signed char* text1,
                       const signed char* text2,
                       signed char* data,
                       unsigned int length,
                       int value1,
                       int value2,
                       int value3);
void audioDataCallback(int core,
                       const signed char* text1,
                       const signed char* text2,
                       signed char* data,
                       unsigned int length,
                       unsigned int value);
void appSignalCommonCallback(int core, int code, const signed char* text);
void deviceCommonCallback(int core, int code, const signed char* text);
void appNetworkCommonCallback(int core, int code, const signed char* text);
// Also forwards lines tagged "[info]:qv_fp|" or "[info]:face_detect|" to
// the browser process as events.
void appLogCommonCallback(int core, int code, const signed char* text);
// Reports each event of a filed core and drops the record on
// "CORE_DESTROY_SUCCESS", after the page's function has seen it.
void appCoreCommonCallback(int core, int code, const signed char* text);

#endif  // SRC_COMMON_MEDIA_VINTREL_CALLBACK_H_
