// A backlog of 10,000 staged analytics events drained by the SDK to a local
// collector, against a plain libcurl loop posting the same batches (built
// beforehand) to another; prints both rates and their ratio (goal: at
// least 0.8).
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sensors/batch_body.h"
#include "platform/sensors/sensors_analytics.h"
#include "platform/sensors/staging_file.h"
#include "tests/support/collector.h"
#include "tests/support/temp_dir.h"

namespace {

namespace sa = sensors_analytics;
using Clock = std::chrono::steady_clock;

constexpr size_t kEvents = 10000;
// At 50 events a body, the 10,000 events make 200 posts for the curl loop.
constexpr size_t kBatch = 50;
constexpr int kRounds = 5;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The client's common properties and a quality event's own.
void StageBacklog() {
  // A PropertiesInfo pairs a count with a pointer into one of these vectors, so the counts 6 and 2
  // must match their sizes, and neither may be resized while events are staged.
  std::vector<sa::PropertyEntry> common(6);
  const char* common_pairs[][2] = {{"app_build_version", "1.6.14"}, {"$os", "Linux"},
                                   {"$os_version", "12.0.0"},       {"$device_id", "02fc00000001"},
                                   {"app_name", "QUORVATEACHER"},   {"business", "teacher"}};
  for (size_t i = 0; i < common.size(); ++i) {
    common[i].key.assign(common_pairs[i][0]);
    common[i].value.assign(common_pairs[i][1]);
  }
  std::vector<sa::PropertyEntry> own(2);
  own[0].key.assign("event_id");
  own[1].key.assign("sender");
  const sa::PropertiesInfo common_info{6, common.data()};
  for (size_t i = 0; i < kEvents; ++i) {
    const std::string id = "cache_clean_failed_" + std::to_string(i);
    // Runs from cache_clean_failed_0 to cache_clean_failed_9999, so no two events are alike.
    own[0].value.assign(id.c_str());
    own[1].value.assign("/home/teacher/.cache/QUORVATEACHER/Cache");
    sa::Track("page_trigger_ziduruduzarudod", sa::PropertiesInfo{2, own.data()}, common_info);
  }
}

// Stages the backlog in one SDK session, builds the curl loop's bodies from what that session left
// in the file, then reopens the same path and times only the flush. Returns -1 unless the flush
// succeeds and the collector holds exactly kEvents events.
double SdkDrain(const std::string& path, std::vector<std::string>* bodies) {
  test_support::Collector collector;
  sa::Init(path.c_str(), collector.Url().c_str(), "02fc00000001", false, 100);
  StageBacklog();
  sa::Shutdown();
  std::vector<std::string> events = sa::UndeliveredEvents(test_support::ReadFile(path));
  bodies->clear();
  for (size_t i = 0; i < events.size(); i += kBatch) {
    // The cap matters for a short last batch: 120 events would give bodies of 50, 50 and 20.
    auto end = events.begin() + std::min(events.size(), i + kBatch);
    bodies->push_back(sa::BatchBody(std::vector<std::string>(events.begin() + i, end)));
  }
  sa::Init(path.c_str(), collector.Url().c_str(), "02fc00000001", false, 100);
  const auto start = Clock::now();
  const bool drained = sa::FlushPart(0, true);
  const double seconds = Seconds(start);
  sa::Shutdown();
  return drained && collector.Events().size() == kEvents ? seconds : -1;
}

// Posts the bodies one after another on a single handle, which lets libcurl reuse its connection.
// Returns -1 if a post fails or the collector's count is not kEvents.
double CurlLoop(const std::vector<std::string>& bodies) {
  test_support::Collector collector;
  const std::string url = collector.Url();
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Drops the reply; returning less than the full size would make libcurl abort the transfer. The
  // unary plus turns the lambda into the plain function pointer that a variadic call needs.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char*, size_t size, size_t count, void*) { return size * count; });
  const auto start = Clock::now();
  bool all = true;
  for (const std::string& body : bodies) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // libcurl keeps this pointer without copying, so the body must stay alive until the transfer
    // ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    long status = 0;
    // The old value of all comes last in the chain, so a failed post does not stop the later ones
    // from being sent.
    all = curl_easy_perform(curl) == CURLE_OK &&
          curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200 &&
          all;
  }
  const double seconds = Seconds(start);
  curl_easy_cleanup(curl);
  return all && collector.Events().size() == kEvents ? seconds : -1;
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  test_support::TempDir dir;
  double sdk = 1e9, loop = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> bodies;
    const std::string path = dir.Path("round" + std::to_string(round) + "/Report.dat");
    const double ours = SdkDrain(path, &bodies);
    // Has to follow SdkDrain, which fills bodies.
    const double theirs = CurlLoop(bodies);
    if (ours < 0 || theirs < 0) {
      fprintf(stderr, "a backlog did not arrive whole\n");
      return 1;
    }
    sdk = std::min(sdk, ours);
    loop = std::min(loop, theirs);
  }
  const double sdk_rate = kEvents / sdk, loop_rate = kEvents / loop;
  const double ratio = sdk_rate / loop_rate;
  printf(
      "analytics backlog of %zu events: SDK %.0f events/s, curl loop %.0f events/s, ratio %.3f "
      "(goal at least 0.8): %s\n",
      kEvents, sdk_rate, loop_rate, ratio, ratio >= 0.8 ? "met" : "NOT met");
  return 0;
}
