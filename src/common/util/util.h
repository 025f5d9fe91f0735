#ifndef SRC_COMMON_UTIL_UTIL_H_
#define SRC_COMMON_UTIL_UTIL_H_

#include <cstdint>
#include <string>

#include "include/cef_browser.h"
#include "platform/zip/zip.h"
#include "src/common/util/config.h"

// Process-wide services of the browser helper. Every call is synchronous and
// may run on any thread unless said otherwise.
namespace util {

// One log line, "brdg " followed by the formatted text (at most 1022
// characters in all), handed to webhost::callback's writeLog; dropped when
// no sink is installed. Pass page text as an argument, never as the format.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same line as log() under a second name, for failures.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Event reports: "msg_log_to_server" [name, data] to the browser process
// through the browser; nothing when the browser is null. Renderer main
// thread only.
void render_sc(CefRefPtr<CefBrowser> browser, const std::string& name, const std::string& data);
// Reports the "type" text of a JSON object (empty for any other text).
void render_sc_cb(CefRefPtr<CefBrowser> browser, const std::string& name, const std::string& json);
// Reports the text escaped for a JSON string (quotes, backslashes and
// control characters), so that it can be embedded in JSON as it is.
void render_sc_json(CefRefPtr<CefBrowser> browser,
                    const std::string& name,
                    const std::string& text);

// "major.minor.patch" of the operating system, e.g. "12.0.0".
std::string getOsVersion();
// The default X screen's size in pixels; 0 without a display. Renderer main
// thread only.
int getScreenWidth();
int getScreenHeight();

// Unpacks the zip archive into the folder (see zip::UnzipToFolder, which
// also tells the bound on the unpacked size): 0 on success, -1 otherwise
// (also for an empty argument).
int UnZipFile(std::string zip,
              std::string folder,
              uint64_t max_unpacked_bytes = zip::kDefaultMaxUnpackedBytes);
// True when a file or a folder exists at the path.
bool fileExist(std::string path);
// The MD5 of the file's bytes as 32 lowercase hex digits; empty when the
// path is not a regular file or reading it fails.
std::string getFileMd5(std::string path);

}  // namespace util

#endif  // SRC_COMMON_UTIL_UTIL_H_
