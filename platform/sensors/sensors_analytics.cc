#include "platform/sensors/sensors_analytics.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "platform/sensors/batch_body.h"
#include "platform/sensors/delivery.h"
#include "platform/sensors/event_json.h"
#include "platform/sensors/staging_file.h"

namespace sensors_analytics {
namespace {

constexpr size_t kBatchSize = 50;

// Lock order: `delivering` before `state`. Staging takes `state` only, so
// that an event is never held up by a delivery on the network.
struct Sdk {
  std::mutex delivering;
  std::mutex state;
  std::atomic<bool> stopped{false};

  // Under `state`.
  StagingFile file;
  std::string distinct_id;
  bool print_events = false;
  size_t bulk_size = 0;
  std::mt19937 random{std::random_device{}()};

  // Under `delivering`.
  std::unique_ptr<CollectorLink> link;
  std::unique_ptr<Backoff> backoff;
};

Sdk& TheSdk() {
  static Sdk sdk;
  return sdk;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::vector<std::string> Oldest(Sdk& sdk, size_t count) {
  std::lock_guard<std::mutex> state(sdk.state);
  return sdk.file.Oldest(count);
}

void CloseLocked(Sdk& sdk) {
  sdk.file.Close();
  sdk.link.reset();
  sdk.backoff.reset();
}

}  // namespace

bool Init(const char* staging_path,
          const char* server_url,
          const char* distinct_id,
          bool print_events,
          int bulk_size) {
  Sdk& sdk = TheSdk();
  sdk.stopped = true;
  std::lock_guard<std::mutex> delivering(sdk.delivering);
  std::lock_guard<std::mutex> state(sdk.state);
  CloseLocked(sdk);
  if (!staging_path || !*staging_path || !server_url || !IsWebAddress(server_url)) {
    fprintf(stderr,
            "analytics: a staging file and an http or https collector address are needed\n");
    return false;
  }
  std::string error;
  if (!sdk.file.Open(staging_path, &error)) {
    fprintf(stderr, "analytics: %s\n", error.c_str());
    return false;
  }
  const DeliverySettings settings = CurrentDeliverySettings();
  sdk.distinct_id = distinct_id ? distinct_id : "";
  sdk.print_events = print_events;
  sdk.bulk_size = bulk_size > 0 ? static_cast<size_t>(bulk_size) : 0;
  sdk.link = std::make_unique<CollectorLink>(server_url, settings, &sdk.stopped);
  sdk.backoff = std::make_unique<Backoff>(settings.first_backoff, settings.max_backoff);
  sdk.stopped = false;
  return true;
}

bool Track(const char* event,
           const PropertiesInfo& properties,
           const PropertiesInfo& common_properties) {
  if (!event || !*event)
    return false;
  Sdk& sdk = TheSdk();
  std::lock_guard<std::mutex> state(sdk.state);
  if (!sdk.file.is_open())
    return false;
  EventHead head{sdk.distinct_id, event, NowMs(), static_cast<uint32_t>(sdk.random())};
  std::string line;
  if (!EventJson(head, properties, common_properties, &line)) {
    fprintf(stderr, "analytics: event %s has a property that cannot be sent\n", event);
    return false;
  }
  if (!sdk.file.Append(line)) {
    fprintf(stderr, "analytics: cannot stage event %s\n", event);
    return false;
  }
  if (sdk.print_events)
    fprintf(stderr, "analytics: %s\n", line.c_str());
  return true;
}

bool FlushPart(unsigned long max_batches, bool force) {
  Sdk& sdk = TheSdk();
  std::lock_guard<std::mutex> delivering(sdk.delivering);
  if (sdk.stopped || !sdk.link)
    return false;
  {
    std::lock_guard<std::mutex> state(sdk.state);
    if (!force && sdk.file.size() < sdk.bulk_size)
      return true;
  }
  if (!sdk.backoff->Ready(Backoff::Clock::now()))
    return false;
  std::vector<std::string> batch = Oldest(sdk, kBatchSize);
  std::string body = BatchBody(batch);
  bool all_accepted = true;
  for (unsigned long sent = 0; !batch.empty() && (max_batches == 0 || sent < max_batches); ++sent) {
    sdk.link->Start(body);
    // The next batch is made while the collector reads this one.
    std::vector<std::string> next;
    if (max_batches == 0 || sent + 1 < max_batches) {
      next = Oldest(sdk, batch.size() + kBatchSize);
      next.erase(next.begin(), next.begin() + std::min(next.size(), batch.size()));
    }
    std::string next_body = next.empty() ? std::string() : BatchBody(next);
    const long status = sdk.link->Finish();
    const Verdict verdict = VerdictOf(status);
    if (verdict == Verdict::kRetryLater) {
      sdk.backoff->Failed(Backoff::Clock::now());
      return false;
    }
    sdk.backoff->Succeeded();
    if (verdict == Verdict::kRefused) {
      fprintf(stderr, "analytics: the collector refused %zu events (%ld); they are dropped\n",
              batch.size(), status);
      all_accepted = false;
    }
    {
      std::lock_guard<std::mutex> state(sdk.state);
      sdk.file.MarkDelivered(batch.size());
    }
    batch.swap(next);
    body.swap(next_body);
  }
  return all_accepted;
}

void ClearQueue() {
  TheSdk().stopped = true;
}

void Shutdown() {
  Sdk& sdk = TheSdk();
  sdk.stopped = true;
  std::lock_guard<std::mutex> delivering(sdk.delivering);
  std::lock_guard<std::mutex> state(sdk.state);
  CloseLocked(sdk);
}

}  // namespace sensors_analytics
