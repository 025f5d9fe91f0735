#ifndef PLATFORM_WEBHOST_WEBHOST_FUNCTIONS_H_
#define PLATFORM_WEBHOST_WEBHOST_FUNCTIONS_H_

#include "platform/webhost/dll_string.h"

// The browser host's free functions. All of them answer before the Qt
// application exists and from any thread, except Util_QueryCacheValue, which
// needs CCefManager initialised and runs on the GUI thread.

// NUL-terminated texts of at most size - 1 bytes; nothing is written when
// buffer is null or size below 1.
void WebHost_GetAppVersion(char* buffer, int size);
void WebHost_GetAppNameID(char* buffer, int size);
void WebHost_GetMachineID(char* buffer, int size);

DllString WebHost_GetSysVersion();
// The classroom address of config.json, else the built-in start page.
DllString WebHost_GetBrowserDefaulURL();
DllString WebHost_GetBrowserUA();
// The browser's data folder, without a trailing "/", made when missing; its
// "Cache" sub-folder is the one that may be deleted.
DllString WebHost_GetCachePath();
// Empty when config.json names none: the caller uses its built-in one.
DllString WebHost_GetAdviceReportUrl();

// A text report of process `pid` from /proc; true when it was written.
bool WebHost_RenderDump(int pid, const char* dump_path);
// Packs `count` files, each under its own file name, into a new zip at
// zip_path; true when all were written. Nothing is left behind on failure.
bool WebHost_ZipFile(const char* zip_path, const char** files, int count, bool append);
// Restores the default handling of the fatal signals.
void WebHost_UnInstallCrashPad();

// The value of cookie `name` stored for `site_url`; true when found.
bool Util_QueryCacheValue(const char* site_url, const char* name, DllString& value);

#endif  // PLATFORM_WEBHOST_WEBHOST_FUNCTIONS_H_
