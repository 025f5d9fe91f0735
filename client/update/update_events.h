#ifndef CLIENT_UPDATE_EVENTS_H_
#define CLIENT_UPDATE_EVENTS_H_

#include <functional>

// The update windows' quality events (an event name and its message, both
// UTF-8). The analytics log installs the sink that sends them; until then
// they are written to the local log in the form it writes them itself.
using UpdateEventSink = std::function<void(const char* event, const char* message)>;

// Set before the windows exist; any thread may then record.
void SetUpdateEventSink(UpdateEventSink sink);
void RecordUpdateEvent(const char* event, const char* message);

#endif  // CLIENT_UPDATE_EVENTS_H_
