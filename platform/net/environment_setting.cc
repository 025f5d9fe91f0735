#include "platform/net/environment_setting.h"

#include <climits>
#include <cstdlib>
#include <limits>

namespace net {
namespace {

bool ReadPositive(const char* name, uint64_t max, uint64_t* number) {
  const char* value = getenv(name);
  return value && ParsePositive(value, max, number);
}

}  // namespace

bool ParsePositive(const std::string& text, uint64_t max, uint64_t* number) {
  if (text.empty())
    return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (digit > max || value > (max - digit) / 10)
      return false;
    value = value * 10 + digit;
  }
  if (value == 0)
    return false;
  *number = value;
  return true;
}

std::string TextSetting(const char* name, const std::string& fallback) {
  const char* value = getenv(name);
  return value && *value ? std::string(value) : fallback;
}

long PositiveSetting(const char* name, long fallback) {
  uint64_t number = 0;
  return ReadPositive(name, LONG_MAX, &number) ? static_cast<long>(number) : fallback;
}

uint64_t PositiveCountSetting(const char* name, uint64_t fallback) {
  uint64_t number = 0;
  return ReadPositive(name, std::numeric_limits<uint64_t>::max(), &number) ? number : fallback;
}

}  // namespace net
