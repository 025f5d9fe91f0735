#include "src/common/v8handler/v8handler_media_values.h"

#include <cmath>

#include "include/cef_parser.h"
#include "include/cef_values.h"
#include "src/common/v8handler/v8handler_state.h"

namespace {

constexpr double kTwoTo32 = 4294967296.0;
constexpr double kTwoTo31 = 2147483648.0;

// The low 32 bits of a whole, finite number as a signed int: casting a
// double outside the int range would be undefined.
int WrapToInt(double whole) {
  double low = std::fmod(whole, kTwoTo32);
  if (low < 0)
    low += kTwoTo32;
  if (low >= kTwoTo31)
    low -= kTwoTo32;
  return static_cast<int>(low);
}

// The text as a quoted JSON string.
std::string JsonString(const std::string& text) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString(text);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

}  // namespace

int getCoreId(CefRefPtr<CefV8Value> value) {
  if (!value)
    return 0;
  if (value->IsInt())
    return value->GetIntValue();
  if (!value->IsDouble())
    return 0;
  const double diff = value->GetDoubleValue() - time_stamp;
  if (!std::isfinite(diff) || !(diff > 0.001))
    return 0;
  return WrapToInt(std::trunc(diff));
}

std::string FaceConfigText(const std::string& vendor, const std::string& sticker_folder) {
  return "{\"vendor\": " + JsonString(vendor) +
         ", \"sticker_cache_path\":" + JsonString(sticker_folder) + "}";
}
