#include "client/log_config/log_stamp.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPrefixLength = 15;  // "MM/dd hh:mm:ss_"

}  // namespace

void writeLogStamp(char* out) {
  struct Cache {
    time_t second = -1;
    char prefix[32] = {};
  };
  thread_local Cache cache;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != cache.second) {
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    std::snprintf(cache.prefix, sizeof(cache.prefix), "%02d/%02d %02d:%02d:%02d_", local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    cache.second = now.tv_sec;
  }
  const int millis = static_cast<int>(now.tv_nsec / 1000000);
  out = std::copy(cache.prefix, cache.prefix + kPrefixLength, out);
  *out++ = static_cast<char>('0' + millis / 100);
  *out++ = static_cast<char>('0' + millis / 10 % 10);
  *out++ = static_cast<char>('0' + millis % 10);
  *out = ' ';
}
