/*
 * Turns the recorded "msg_log_to_server" messages into Reports, with argument 0 as name and
 * argument 1 as data.
 */
#include "tests/media/reports.h"

namespace media_test {

std::vector<Report> TakeReports(cef_standalone::StandaloneHost& host) {
  std::vector<Report> reports;
  for (const auto& sent : host.SentNamed("msg_log_to_server")) {
    CefRefPtr<CefListValue> arguments = sent.message->GetArgumentList();
    reports.push_back({arguments->GetString(0).ToString(), arguments->GetString(1).ToString()});
  }
  // Without this the next call would return the same events again.
  host.ClearSent();
  return reports;
}

}  // namespace media_test
