#ifndef PLATFORM_VINTREL_EVENT_TEXT_H_
#define PLATFORM_VINTREL_EVENT_TEXT_H_

#include <string>

namespace vintrel {

// The JSON texts the library hands to its callbacks. Every text given by a
// caller is escaped, so the result is valid JSON for any input.
std::string TypeEvent(const char* type);
std::string RoomStartEvent(const std::string& room);
std::string DeviceEvent(const char* device, bool enable);
std::string NetworkQualityEvent(int quality, int rtt_ms);
std::string FaceDetectData(const std::string& vendor, int faces);

// A log text for `line` at `level` (a VINTREL_LOG_ value below NONE).
std::string LogText(int level, const std::string& line);

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_EVENT_TEXT_H_
