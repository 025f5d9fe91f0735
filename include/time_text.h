#ifndef INCLUDE_TIME_TEXT_H_
#define INCLUDE_TIME_TEXT_H_

#include <ctime>
#include <string>

// Local date "YYYYMMDD".
std::string get_time_string(time_t t);
// Local time "YYYY-MM-DDThh:mm:ss".
std::string get_time_string_long(time_t t);

#endif  // INCLUDE_TIME_TEXT_H_
