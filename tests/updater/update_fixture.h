#ifndef TESTS_UPDATER_UPDATE_FIXTURE_H_
#define TESTS_UPDATER_UPDATE_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/update_relay/relay_protocol.h"
#include "tests/zip/zip_builder.h"

namespace updater_test {

using Events = std::vector<std::pair<std::string, std::string>>;
// (kind, text) of reports; progress reports are left out.
using ReportTexts = std::vector<std::pair<update_relay::Report::Kind, std::string>>;

inline constexpr auto kAvailable = update_relay::Report::Kind::kUpdateAvailable;
inline constexpr auto kResult = update_relay::Report::Kind::kDownloadResult;
inline constexpr auto kError = update_relay::Report::Kind::kInternalError;
inline constexpr auto kExit = update_relay::Report::Kind::kExitProcess;
inline constexpr auto kProgress = update_relay::Report::Kind::kDownloadProgress;

inline constexpr char kSuccess[] = "{\"success\": 1}";
inline constexpr char kFailure[] = "{\"success\": 0}";

ReportTexts Texts(const std::vector<update_relay::Report>& reports);

// The bytes of a zip archive of `entries`.
std::string ZipBytes(const std::vector<zip_test::ZipEntry>& entries);

// An update server's answer describing an update ("code" 0).
std::string UpdateAnswer(const std::string& strategy,
                         const std::string& name,
                         const std::string& url);

// The JSON text {"url": url}.
std::string UrlRequest(const std::string& url);

// A URL of 127.0.0.1 where nothing listens.
std::string ClosedPortUrl();

}  // namespace updater_test

#endif  // TESTS_UPDATER_UPDATE_FIXTURE_H_
