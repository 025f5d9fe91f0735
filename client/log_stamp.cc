#include "client/log_stamp.h"

#include <time.h>

#include <cstdio>

QString localLogStamp() {
  struct Cache {
    time_t second = -1;
    char text[32] = {};
  };
  thread_local Cache cache;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != cache.second) {
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    std::snprintf(cache.text, sizeof(cache.text), "%02d/%02d %02d:%02d:%02d_", local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    cache.second = now.tv_sec;
  }
  char stamp[48];
  std::snprintf(stamp, sizeof(stamp), "%s%03ld ", cache.text, now.tv_nsec / 1000000);
  return QString::fromLatin1(stamp);
}
