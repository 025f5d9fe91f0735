/*
 * Builds the record text a test expects, borrowing the time from the text received because the
 * test can't know the exact second.
 */
#include "tests/updater/qoe_expect.h"

#include <cstdlib>
#include <ctime>
#include <regex>

#include "include/time_text.h"

namespace updater_test {

std::string ExpectedQoeText(const std::string& body, QoeRecord expected) {
  std::smatch match;
  static const std::regex time_member("\"time\":\"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\"");
  if (!std::regex_search(body, match, time_member))
    return std::string();
  std::string time = match[1];
  time_t now = ::time(nullptr);
  bool recent = false;
  // Formats each of the 62 seconds from now - 60 to now + 1 and compares texts, which avoids
  // parsing local time.
  for (time_t t = now - 60; t <= now + 1 && !recent; ++t)
    recent = get_time_string_long(t) == time;
  if (!recent)
    return std::string();
  expected.time = time;
  return QoeRecordText(expected);
}

}  // namespace updater_test
