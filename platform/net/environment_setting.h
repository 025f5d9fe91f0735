#ifndef PLATFORM_NET_ENVIRONMENT_SETTING_H_
#define PLATFORM_NET_ENVIRONMENT_SETTING_H_

#include <string>

// Transfer settings that tests replace through the environment.
namespace net {

// The variable's value; `fallback` when it is unset or empty.
std::string TextSetting(const char* name, const std::string& fallback);
// The variable read whole as a number above 0; `fallback` otherwise.
long PositiveSetting(const char* name, long fallback);

}  // namespace net

#endif  // PLATFORM_NET_ENVIRONMENT_SETTING_H_
