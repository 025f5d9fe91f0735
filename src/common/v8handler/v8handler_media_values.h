#ifndef SRC_COMMON_V8HANDLER_V8HANDLER_MEDIA_VALUES_H_
#define SRC_COMMON_V8HANDLER_V8HANDLER_MEDIA_VALUES_H_

#include <string>

#include "include/cef_v8.h"

// What the media page functions hand the library besides the page's own
// texts: core ids and the face-detection configuration.

// The core id of a page value: an int is taken as it is; any other number is
// a time in milliseconds since the epoch and gives the whole milliseconds
// since time_stamp (0 for a time not after it, and the low 32 bits, read as
// signed, for one 2^31 ms or more after it); anything else, NaN and the
// infinities included, gives 0.
int getCoreId(CefRefPtr<CefV8Value> value);

// {"vendor": "<vendor>", "sticker_cache_path":"<folder>"}, both texts
// escaped for JSON so that the result is valid JSON for any input.
std::string FaceConfigText(const std::string& vendor, const std::string& sticker_folder);

#endif  // SRC_COMMON_V8HANDLER_V8HANDLER_MEDIA_VALUES_H_
