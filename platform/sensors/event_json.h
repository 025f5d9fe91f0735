#ifndef PLATFORM_SENSORS_EVENT_JSON_H_
#define PLATFORM_SENSORS_EVENT_JSON_H_

#include <cstdint>
#include <string>

#include "platform/sensors/sensors_analytics.h"

namespace sensors_analytics {

struct EventHead {
  std::string distinct_id;
  std::string event;
  // Milliseconds since the epoch.
  int64_t time_ms = 0;
  // Lets the collector tell a resent event from a new one.
  uint32_t track_id = 0;
};

// The event as the collector's JSON object, on one line: "distinct_id",
// "time", "type" "track", "event", "_track_id", the "lib" block, and
// "properties" with the library's, the common and then the event's own
// (an event's key replaces a common one). False for an entry of unknown
// type or a number text that does not read whole.
bool EventJson(const EventHead& head,
               const PropertiesInfo& properties,
               const PropertiesInfo& common_properties,
               std::string* line);

}  // namespace sensors_analytics

#endif  // PLATFORM_SENSORS_EVENT_JSON_H_
