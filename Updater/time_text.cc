/*
 * Formats a time in the local time zone, as a compact date or as date and time without a zone
 * offset.
 */
#include "include/time_text.h"

#include <cstdio>

namespace {

tm Local(time_t t) {
  // Zeroed fields keep the output defined if localtime_r fails.
  tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

}  // namespace

std::string get_time_string(time_t t) {
  tm p = Local(t);
  char text[32];
  // tm counts years from 1900 and months from 0: 124, 2 and 5 give "20240305".
  snprintf(text, sizeof(text), "%04d%02d%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday);
  return text;
}

std::string get_time_string_long(time_t t) {
  tm p = Local(t);
  char text[48];
  snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1,
           p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec);
  return text;
}
