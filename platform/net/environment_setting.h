#ifndef PLATFORM_NET_ENVIRONMENT_SETTING_H_
#define PLATFORM_NET_ENVIRONMENT_SETTING_H_

#include <cstdint>
#include <string>

// Transfer settings that tests replace through the environment.
namespace net {

// The text as a number from 1 to `max`: decimal digits only (no sign, no
// space), else false with `number` untouched.
bool ParsePositive(const std::string& text, uint64_t max, uint64_t* number);

// The variable's value; `fallback` when it is unset or empty.
std::string TextSetting(const char* name, const std::string& fallback);
// The variable read as ParsePositive reads it; `fallback` otherwise.
long PositiveSetting(const char* name, long fallback);
uint64_t PositiveCountSetting(const char* name, uint64_t fallback);

}  // namespace net

#endif  // PLATFORM_NET_ENVIRONMENT_SETTING_H_
