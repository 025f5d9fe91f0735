/*
 * Turns the script object of a download call into a plain struct, starting from the defaults and
 * overwriting a field for each known key it meets.
 */
#include "src/common/downloads/browser_download_options.h"

#include <vector>

namespace downloads {

DownloadFileOptions ReadDownloadFileOptions(CefRefPtr<CefV8Value> object) {
  DownloadFileOptions options;
  std::vector<CefString> keys;
  // A null object or a failed key listing yields the defaults: empty strings and a timeout of
  // 60000.
  if (!object || !object->GetKeys(keys))
    return options;
  for (const CefString& key : keys) {
    CefRefPtr<CefV8Value> value = object->GetValue(key);
    if (!value)
      continue;
    const std::string name = key.ToString();
    // A stickerName of "cat" after a path of "a/b.zip" leaves "stickers/cat.zip".
    if (name == "url")
      options.url = value->GetStringValue().ToString();
    else if (name == "path")
      options.relative_path = value->GetStringValue().ToString();
    else if (name == "stickerName")
      options.relative_path = "stickers/" + value->GetStringValue().ToString() + ".zip";
    else if (name == "md5")
      options.md5 = value->GetStringValue().ToString();
    else if (name == "timeout")
      options.timeout_ms = value->GetIntValue();
  }
  return options;
}

}  // namespace downloads
