/*
 * Gives each download test a running renderer with a call recorder in its page, and works out the
 * folders the tests look into. SetUp has an order to keep: the settings change before Start, and
 * the recorder script needs the started page.
 */
#include "tests/downloads/download_fixture.h"

#include "src/common/downloads/page_download_settings.h"
#include "tests/support/test_ca.h"

namespace downloads_test {

// For example, rec('p')(1, 2) appends ["p",1,2].
const char kRecorder[] =
    "globalThis.got = [];"
    "globalThis.rec = function(name) { return function() {"
    "  got.push([name].concat(Array.prototype.slice.call(arguments))); }; };";

void DownloadTest::SetUp() {
  RendererTest::SetUp();
  downloads::Settings settings = downloads::GetSettings();
  settings.ca_file = test_support::TestCa::Get().ca_file;
  downloads::SetSettings(settings);
  Start();
  Run(kRecorder);
}

std::string DownloadTest::DataFolder() const {
  // No "ua" in the test configuration, hence the empty folder name.
  return temp_.Path("data") + "//Partitions/quorva/";
}

std::string DownloadTest::DownloadDir() const {
  return DataFolder() + "download/";
}

std::string DownloadTest::HomeworkDir() const {
  return DataFolder() + "homework/";
}

bool DownloadTest::WaitForCalls(size_t count, std::chrono::milliseconds timeout) {
  // The length must match exactly: if more calls than wanted have come in, the wait runs into its
  // timeout.
  const std::string wanted = std::to_string(count);
  return host_->RunUntil([&] { return Run("return got.length;") == wanted; }, timeout);
}

}  // namespace downloads_test
