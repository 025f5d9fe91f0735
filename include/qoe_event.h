#ifndef INCLUDE_QOE_EVENT_H_
#define INCLUDE_QOE_EVENT_H_

#include <string>

// Builds, logs and posts one quality record with the running updater's
// versions; waits at most the HTTP client's time-outs and reports nothing.
void update_qoe_event(const std::string& event, const std::string& err_msg);

// The versions that every record carries: the client's running one and the
// one on offer. Empty until the updater has read them; any thread.
void SetQoeVersions(const std::string& old_version, const std::string& new_version);

// The machine id: the same rule as the helper's.
std::string getMACAddr();

struct QoeRecord {
  std::string old_version;
  std::string new_version;
  std::string event;
  std::string err_msg;
  std::string time;
  std::string mid;
};

// The compact text that update_qoe_event posts.
std::string QoeRecordText(const QoeRecord& record);

#endif  // INCLUDE_QOE_EVENT_H_
