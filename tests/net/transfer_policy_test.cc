/*
 * Runs real transfers against local servers to show which addresses, certificates and waiting
 * times a policy lets through. One server speaks HTTPS with a certificate of the test's own
 * authority, one speaks plain HTTP, and a listener never answers. Each row of the table pairs an
 * address with a policy and limits and names the curl result, and a final count shows which
 * transfers reached the plain server.
 */
#include "platform/net/transfer_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/silent_listener.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

using net::PlainHttp;
using test_support::SilentListener;
using test_support::TestCa;
using test_support::TestServer;
using Clock = std::chrono::steady_clock;

// Uses a new handle for each transfer, so neither options nor an open connection carry over
// between cases.
CURLcode Fetch(const std::string& url,
               const net::TransferPolicy& policy,
               const net::TransferLimits& limits) {
  net::InitCurlOnce();
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Needed for "/to-plain": the policy must also hold for the address a redirect leads to.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The plus turns the lambda into a plain function pointer, which a variadic call needs.
  // Returning the full size tells curl that the data was taken; a smaller number would end the
  // transfer with a write error.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char*, size_t size, size_t count, void*) { return size * count; });
  net::ApplyTransferPolicy(curl, policy);
  net::ApplyTransferLimits(curl, limits);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return code;
}

TEST(TransferPolicyTest, SchemesTlsAndLimitsPerPolicy) {
  TestServer secure(TestServer::Scheme::kHttps);
  TestServer plain(TestServer::Scheme::kHttp);
  SilentListener elsewhere;
  plain.Reply("/x", 200, "plain");
  secure.Reply("/x", 200, "secure");
  secure.Redirect("/to-plain", plain.Url("/x"));
  secure.Slow("/stall", std::string(4096, 's'), 512, std::chrono::milliseconds(0), 1024);

  const std::string ca = TestCa::Get().ca_file;
  const std::string system_ca = "/etc/ssl/certs/ca-certificates.crt";
  const net::TransferLimits normal;
  net::TransferLimits short_limits;
  // Both limits lie well below the three seconds allowed per case, so whichever strikes first ends
  // the transfer in time.
  short_limits.stall_seconds = 1;
  short_limits.total_ms = 1500;
  struct Case {
    std::string url;
    net::TransferPolicy policy;
    net::TransferLimits limits;
    CURLcode code;
  } cases[] = {
      {secure.Url("/x"), {ca, PlainHttp::kRefused}, normal, CURLE_OK},
      {secure.Url("/x"), {system_ca, PlainHttp::kRefused}, normal, CURLE_PEER_FAILED_VERIFICATION},
      {secure.Url("/x"), {system_ca, PlainHttp::kAllowed}, normal, CURLE_PEER_FAILED_VERIFICATION},
      {plain.Url("/x"), {ca, PlainHttp::kRefused}, normal, CURLE_UNSUPPORTED_PROTOCOL},
      {secure.Url("/to-plain"), {ca, PlainHttp::kRefused}, normal, CURLE_UNSUPPORTED_PROTOCOL},
      {plain.Url("/x"), {ca, PlainHttp::kLoopbackOnly}, normal, CURLE_OK},
      {secure.Url("/to-plain"), {ca, PlainHttp::kLoopbackOnly}, normal, CURLE_OK},
      {elsewhere.Url("/x"), {ca, PlainHttp::kLoopbackOnly}, normal, CURLE_ABORTED_BY_CALLBACK},
      {plain.Url("/x"), {ca, PlainHttp::kAllowed}, normal, CURLE_OK},
      // Reached and asked: only the limit ends a peer that never answers.
      {elsewhere.Url("/x"), {ca, PlainHttp::kAllowed}, short_limits, CURLE_OPERATION_TIMEDOUT},
      {secure.Url("/stall"), {ca, PlainHttp::kRefused}, short_limits, CURLE_OPERATION_TIMEDOUT},
  };
  for (const Case& c : cases) {
    auto start = Clock::now();
    EXPECT_EQ(Fetch(c.url, c.policy, c.limits), c.code) << c.url;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.url;
  }
  // The direct and the redirected transfer under `kLoopbackOnly` and the one under `kAllowed` make
  // three. A higher count would mean that a refused transfer had still sent its request.
  EXPECT_EQ(plain.RequestCount("/x"), 3u);
}

}  // namespace
