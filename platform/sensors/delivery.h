#ifndef PLATFORM_SENSORS_DELIVERY_H_
#define PLATFORM_SENSORS_DELIVERY_H_

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <string>

namespace sensors_analytics {

// Built-in values, each replaceable through the environment for tests:
// QUORVAT_SENSORS_CA_FILE, QUORVAT_SENSORS_BACKOFF_MS (the first pause
// after a failed delivery), QUORVAT_SENSORS_REQUEST_MS (the bound of one
// request, its connection included).
struct DeliverySettings {
  std::string ca_file;
  std::chrono::milliseconds first_backoff{1000};
  std::chrono::milliseconds max_backoff{300000};
  long request_ms = 3000;
};
DeliverySettings CurrentDeliverySettings();

enum class Verdict { kDelivered, kRefused, kRetryLater };
// What a batch's answer means: 2xx delivered; a 4xx other than 408 and 429
// refused for good; no answer (0), 1xx, 3xx, 408, 429 and 5xx: try again.
Verdict VerdictOf(long status);

// One connection to the collector, kept open between batches. A request
// is started, and the caller may prepare the next one before it waits for
// the answer.
class CollectorLink {
 public:
  // `stop`, when it turns true, ends a request under way within 50 ms.
  CollectorLink(std::string url, const DeliverySettings& settings, const std::atomic<bool>* stop);
  ~CollectorLink();
  CollectorLink(const CollectorLink&) = delete;
  CollectorLink& operator=(const CollectorLink&) = delete;

  // Starts POSTing the form body, which must stay alive until Finish.
  void Start(const std::string& form_body);
  // Waits for the request that Start began; the HTTP status, 0 when no
  // answer came.
  long Finish();

 private:
  CURL* curl_;
  CURLM* multi_;
  bool started_ = false;
  std::string url_;
  const std::atomic<bool>* stop_;
};

// Pauses between failed deliveries: doubling from the first to the most.
class Backoff {
 public:
  using Clock = std::chrono::steady_clock;
  Backoff(std::chrono::milliseconds first, std::chrono::milliseconds most)
      : first_(first), most_(most) {}
  bool Ready(Clock::time_point now) const { return now >= next_; }
  void Failed(Clock::time_point now);
  void Succeeded();

 private:
  std::chrono::milliseconds first_;
  std::chrono::milliseconds most_;
  std::chrono::milliseconds pause_{0};
  Clock::time_point next_{};
};

}  // namespace sensors_analytics

#endif  // PLATFORM_SENSORS_DELIVERY_H_
