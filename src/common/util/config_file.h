#ifndef SRC_COMMON_UTIL_CONFIG_FILE_H_
#define SRC_COMMON_UTIL_CONFIG_FILE_H_

#include <string>

// The format of the bundle's config.json.
namespace util {

// The values of one configuration text; the defaults are the values before
// any file has been read.
struct HelperConfig {
  std::string version;
  std::string channel_id;
  std::string url;
  std::string backup_url;
  std::string advice_url;
  std::string advice_url2;
  std::string update_host;
  bool debug = false;
  bool chinese = false;
  std::string app;
  std::string face_vendor;
  std::string mid;
  std::string ua;
  bool ignore_proxy = true;
  std::string key_prefix;
  std::string app_id;
  int page_height = 0;
  int page_width = 0;
};

// Parses a configuration text: one JSON object (a leading byte-order mark
// skipped, trailing commas allowed, UTF-8 checked, nesting bounded). Of
// repeated keys the last one counts. A missing key, or one of another type,
// reads as empty, false or 0; an integer key takes only a whole number in
// int range. A "ua" that is not a plain folder name (empty, "." or "..", or
// holding a "/" or a NUL) reads as empty, since it names the data folder.
// False, with `config` untouched, for invalid JSON or a top level that is
// not an object. The helper and the browser host both read the file here, so
// that the two processes agree on every value.
bool ParseHelperConfig(const std::string& text, HelperConfig* config);

}  // namespace util

#endif  // SRC_COMMON_UTIL_CONFIG_FILE_H_
