#ifndef SRC_COMMON_MEDIA_VINTREL_EVENT_PARSE_H_
#define SRC_COMMON_MEDIA_VINTREL_EVENT_PARSE_H_

#include <string>

// What the relay reads from the media library's event texts.

struct ForwardedEvent {
  std::string name;
  std::string data;
};

// A log text tagged "[info]:qv_fp|" or "[info]:face_detect|" whose JSON
// member "data" is an object: its "msg" split into the event name (after the
// first ':' up to the first '|') and the data (after the '|'). False for any
// other text.
bool ParseTaggedLogLine(const std::string& text, ForwardedEvent* event);

// True for a JSON object whose "type" is "CORE_DESTROY_SUCCESS".
bool IsCoreDestroyEvent(const std::string& text);

#endif  // SRC_COMMON_MEDIA_VINTREL_EVENT_PARSE_H_
