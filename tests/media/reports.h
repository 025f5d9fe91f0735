#ifndef TESTS_MEDIA_REPORTS_H_
#define TESTS_MEDIA_REPORTS_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/cef/standalone/standalone_host.h"

namespace media_test {

// One "msg_log_to_server" event as the browser process receives it.
struct Report {
  std::string name;
  std::string data;
  bool operator==(const Report& that) const { return name == that.name && data == that.data; }
};

inline std::ostream& operator<<(std::ostream& out, const Report& report) {
  return out << "{" << report.name << ", " << report.data << "}";
}

// The events sent since the last call, oldest first.
std::vector<Report> TakeReports(cef_standalone::StandaloneHost& host);

}  // namespace media_test

#endif  // TESTS_MEDIA_REPORTS_H_
