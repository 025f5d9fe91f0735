#ifndef TESTS_MEDIA_PAGE_MEDIA_PAGE_FIXTURE_H_
#define TESTS_MEDIA_PAGE_MEDIA_PAGE_FIXTURE_H_

#include <string>
#include <vector>

#include "tests/media/reports.h"
#include "tests/renderer/renderer_fixture.h"

namespace media_page_test {

// The renderer of renderer_fixture.h with the built media library behind
// "Vintrel" and the data folder in the test's own folder. StartPage gives
// the main frame `onRenderer()`, whether a call runs on the renderer
// thread, and `fileAll(core)`, which registers seven functions for the core
// that store what they get in `got` (kinds video, audio, signal, device,
// network, log, core; the first frames' buffers in got.frames).
class MediaPageTest : public renderer_test::RendererTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void StartPage(const std::string& face_vendor = "vendorA");
  // Runs the page's tasks until the expression is true.
  bool RunUntilTrue(const std::string& expression);
  // The bytes of an ArrayBuffer the page holds.
  std::vector<unsigned char> Bytes(const std::string& expression);
  // The events sent since the last call.
  std::vector<media_test::Report> Reports() { return media_test::TakeReports(*host_); }
  // Log lines written since the last call.
  std::vector<std::string> NewLogLines();

  std::string data_home() const { return temp_.Path("data"); }

 private:
  size_t log_lines_seen_ = 0;
};

}  // namespace media_page_test

#endif  // TESTS_MEDIA_PAGE_MEDIA_PAGE_FIXTURE_H_
