/*
 * Reads settings from the environment, giving the caller's fallback for values it cannot use.
 */
#include "platform/net/environment_setting.h"

#include <cstdlib>

namespace net {

std::string TextSetting(const char* name, const std::string& fallback) {
  const char* value = getenv(name);
  return value && *value ? std::string(value) : fallback;
}

long PositiveSetting(const char* name, long fallback) {
  const char* value = getenv(name);
  if (!value || !*value)
    return fallback;
  char* end = nullptr;
  long number = strtol(value, &end, 10);
  // Trailing text is refused: "30" gives 30, "30s" the fallback.
  return *end == '\0' && number > 0 ? number : fallback;
}

}  // namespace net
