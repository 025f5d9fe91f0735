#ifndef TESTS_DOWNLOADS_DOWNLOAD_FIXTURE_H_
#define TESTS_DOWNLOADS_DOWNLOAD_FIXTURE_H_

#include <chrono>
#include <string>

#include "tests/renderer/renderer_fixture.h"

namespace downloads_test {

// Page functions that record their calls in globalThis.got as
// [name, arguments...].
extern const char kRecorder[];

// A started renderer whose data folder lies in the test's temporary folder
// and whose transfers trust the test CA.
class DownloadTest : public renderer_test::RendererTest {
 protected:
  void SetUp() override;

  // The page-download folder, ending in "/".
  std::string DownloadDir() const;
  std::string HomeworkDir() const;
  // Runs renderer tasks until globalThis.got has `count` entries.
  bool WaitForCalls(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(15));
  std::string Got() { return Run("return got;"); }

 private:
  std::string DataFolder() const;
};

}  // namespace downloads_test

#endif  // TESTS_DOWNLOADS_DOWNLOAD_FIXTURE_H_
