/*
 * Posts form bodies over a reusable curl connection and decides what follows from the outcome.
 * CollectorLink drives one request at a time, with each Start paired with a Finish. VerdictOf
 * classifies the status that Finish returns, and Backoff tracks when another try is due; neither
 * depends on the link.
 */
#include "platform/sensors/delivery.h"

#include <algorithm>
#include <utility>

#include "platform/net/environment_setting.h"
#include "platform/net/transfer_policy.h"

namespace sensors_analytics {
namespace {

constexpr long kMostConnectMs = 2000;
constexpr int kStopCheckMs = 50;

// Without a callback curl would write the answer to stdout; returning less than the full size
// would fail the transfer.
size_t DiscardAnswer(char*, size_t size, size_t count, void*) {
  return size * count;
}

}  // namespace

DeliverySettings CurrentDeliverySettings() {
  DeliverySettings settings;
  settings.ca_file = net::TextSetting("QUORVAT_SENSORS_CA_FILE", "");
  settings.first_backoff = std::chrono::milliseconds(
      net::PositiveSetting("QUORVAT_SENSORS_BACKOFF_MS", settings.first_backoff.count()));
  settings.request_ms = net::PositiveSetting("QUORVAT_SENSORS_REQUEST_MS", settings.request_ms);
  return settings;
}

Verdict VerdictOf(long status) {
  if (status >= 200 && status < 300)
    return Verdict::kDelivered;
  if (status >= 400 && status < 500 && status != 408 && status != 429)
    return Verdict::kRefused;
  return Verdict::kRetryLater;
}

CollectorLink::CollectorLink(std::string url,
                             const DeliverySettings& settings,
                             const std::atomic<bool>* stop)
    : curl_(nullptr), multi_(nullptr), url_(std::move(url)), stop_(stop) {
  net::InitCurlOnce();
  curl_ = curl_easy_init();
  multi_ = curl_multi_init();
  // Start then does nothing and Finish returns 0, which VerdictOf maps to kRetryLater.
  if (!curl_ || !multi_)
    return;
  // The collector's address is plain http where its owner runs it so.
  net::ApplyTransferPolicy(curl_, {settings.ca_file, net::PlainHttp::kAllowed});
  net::TransferLimits limits;
  // The connection never gets more time than the whole request: 3000 ms allows 2000 for
  // connecting, 500 ms allows 500.
  limits.connect_ms = std::min(kMostConnectMs, settings.request_ms);
  limits.total_ms = settings.request_ms;
  net::ApplyTransferLimits(curl_, limits);
  curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
  // Keeps curl's time-outs from using signals, which are unsuitable in a process with several
  // threads.
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &DiscardAnswer);
}

CollectorLink::~CollectorLink() {
  if (started_)
    curl_multi_remove_handle(multi_, curl_);
  if (multi_)
    curl_multi_cleanup(multi_);
  if (curl_)
    curl_easy_cleanup(curl_);
}

void CollectorLink::Start(const std::string& form_body) {
  if (!curl_ || !multi_ || started_)
    return;
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form_body.size()));
  // curl keeps this pointer without copying the data, hence the lifetime rule on form_body.
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, form_body.data());
  started_ = curl_multi_add_handle(multi_, curl_) == CURLM_OK;
  int running = 0;
  // Gets the transfer moving at once; after this it advances only inside Finish.
  if (started_)
    curl_multi_perform(multi_, &running);
}

long CollectorLink::Finish() {
  if (!started_)
    return 0;
  // CURLE_AGAIN serves here as the mark for "not finished yet".
  CURLcode result = CURLE_AGAIN;
  while (result == CURLE_AGAIN && !stop_->load()) {
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK)
      break;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE)
        result = message->data.result;
    }
    if (result == CURLE_AGAIN && running > 0)
      curl_multi_poll(multi_, nullptr, 0, kStopCheckMs, nullptr);
  }
  // Detaching aborts a transfer still under way and lets the next Start add the handle again. The
  // multi handle stays, and with it the pool of open connections.
  curl_multi_remove_handle(multi_, curl_);
  started_ = false;
  long status = 0;
  if (result == CURLE_OK)
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

void Backoff::Failed(Clock::time_point now) {
  // With 1000 and 300000 ms the pauses run 1000, 2000, 4000 and so on to 256000, then stay at
  // 300000.
  pause_ = pause_.count() == 0 ? first_ : std::min(most_, pause_ * 2);
  next_ = now + pause_;
}

void Backoff::Succeeded() {
  pause_ = std::chrono::milliseconds(0);
  next_ = Clock::time_point{};
}

}  // namespace sensors_analytics
