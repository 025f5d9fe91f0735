#ifndef TESTS_MEDIA_RELAY_FIXTURE_H_
#define TESTS_MEDIA_RELAY_FIXTURE_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cef/standalone/standalone_host.h"
#include "tests/media/reports.h"

namespace media_test {

// A page in the standalone renderer with the bridge objects of
// page_bridge.h and the built media library behind them. The page script's
// fileAll(core) registers seven functions for the core that store what they
// get in `got` (its kinds: video, audio, signal, device, network, log, core;
// the first frames' buffers in got.frames and got.audioBuffers).
class RelayTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs page code; fails the test when it throws.
  void Run(const std::string& code);
  // The page value of `expression` as JSON.
  std::string Json(const std::string& expression);
  int Count(const std::string& expression);
  // Runs tasks until the page expression is true.
  bool RunUntilTrue(const std::string& expression);
  // The bytes of an ArrayBuffer the page holds.
  std::vector<unsigned char> Bytes(const std::string& expression);
  std::vector<Report> Reports() { return TakeReports(host_); }

  cef_standalone::StandaloneHost host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
};

// The signed bytes the library's C interface passes.
inline const signed char* S(const std::string& text) {
  return reinterpret_cast<const signed char*>(text.c_str());
}

}  // namespace media_test

#endif  // TESTS_MEDIA_RELAY_FIXTURE_H_
