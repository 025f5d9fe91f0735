#ifndef PLATFORM_UPDATE_RELAY_RELAY_PROTOCOL_H_
#define PLATFORM_UPDATE_RELAY_RELAY_PROTOCOL_H_

#include <optional>
#include <string>

namespace update_relay {

// The member of the updater's JSON argument that names its socket.
inline constexpr char kRelayFdMember[] = "relay_fd";

// One message per line: a compact JSON object whose "request" or "report"
// member names the kind; texts travel as JSON strings, so every byte of them
// crosses unchanged.
struct Request {
  enum class Kind { kCheckUpdate, kStartDownload, kStartInstall, kExitProcess };
  Kind kind = Kind::kCheckUpdate;
  std::string json;  // the request's text, for check and download
};

struct Report {
  enum class Kind {
    kUpdateAvailable,
    kDownloadProgress,
    kDownloadResult,
    kInternalError,
    kExitProcess
  };
  Kind kind = Kind::kInternalError;
  // The body, result, error text or "restart"/"exit", as the updater gave it.
  std::string text;
  unsigned finished = 0;
  unsigned total_kb = 0;
  unsigned done_kb = 0;
  unsigned kbps = 0;
};

std::string EncodeRequest(const Request& request);
std::optional<Request> DecodeRequest(const std::string& line);
std::string EncodeReport(const Report& report);
std::optional<Report> DecodeReport(const std::string& line);

}  // namespace update_relay

#endif  // PLATFORM_UPDATE_RELAY_RELAY_PROTOCOL_H_
