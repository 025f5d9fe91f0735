/*
 * Follows the face vendor and the sticker folder from the renderer into the media library. The
 * first test uses the built library and reads the vendor back from the face event of the next
 * room, so it covers the whole way round. The others swap in a library that records its calls,
 * placed in a made-up bundle, and compare the exact texts it was handed. A vendor arrives either
 * when the page starts or later with a "msg_face_vendor" message.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "include/cef_parser.h"
#include "src/common/util/config.h"
#include "src/common/vintrel_proxy.h"
#include "tests/media_page/media_page_fixture.h"
#include "tests/support/temp_dir.h"

namespace media_page_test {
namespace {

using media_test::Report;
using testing::ElementsAre;

// The vendor of the face event that follows a room's first frame, or
// "(none)" when the room reports no faces.
std::string FaceVendorOfNextRoom(cef_standalone::StandaloneHost& host) {
  // Kept across both rounds of collecting, because taking the reports removes them from the host
  // and the face event may arrive in the same batch as the first frame.
  std::vector<Report> reports;
  auto first_frame = [&] {
    for (const Report& report : reports) {
      if (report.name == "qv_fp")
        return true;
    }
    return false;
  };
  host.RunUntil([&] {
    for (const Report& report : media_test::TakeReports(host))
      reports.push_back(report);
    return first_frame();
  });
  // Asks again after the wait, so a room that never showed a frame gives a text of its own and is
  // not mistaken for a room without faces.
  if (!first_frame())
    return "(no first frame)";
  // The face event comes right after, from the same thread.
  host.RunFor(std::chrono::milliseconds(100));
  for (const Report& report : media_test::TakeReports(host))
    reports.push_back(report);
  for (const Report& report : reports) {
    if (report.name != "face_detect")
      continue;
    // Strict parsing: a quote or backslash that went into the event unescaped makes the text
    // invalid, and the failure then shows the raw data.
    CefRefPtr<CefValue> value = CefParseJSON(report.data, JSON_PARSER_RFC);
    if (!value || value->GetType() != VTYPE_DICTIONARY)
      return "(not an object: " + report.data + ")";
    return value->GetDictionary()->GetString("vendor").ToString();
  }
  return "(none)";
}

// The library is handed this path with its closing slash, so the slash belongs to the expected
// text.
std::string StickerFolder(const std::string& data_home) {
  return data_home + "/" + util::getUa() + "/Partitions/quorva/download/stickers/";
}

TEST_F(MediaPageTest, FaceVendorReachesTheLibraryIntactAndFollowsSetFaceVendor) {
  StartPage(R"(ven"dor\)");
  Run("Vintrel.initCore(8, 1, '{}'); fileAll(8); Vintrel.startRoom(8, 'r1');");
  EXPECT_EQ(R"(ven"dor\)", FaceVendorOfNextRoom(*host_));

  // The last vendor mixes a line break, a quote, a backslash, a slash and a control character, so
  // a step that escapes once too often or too seldom changes it.
  const struct {
    const char* vendor;  // sent by the browser process
    const char* seen;    // in the next room's face event
  } cases[] = {
      {"vendorB", "vendorB"},
      {"", "(none)"},
      {"v\n\"\\/\x01", "v\n\"\\/\x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendor);
    CefRefPtr<CefListValue> arguments = CefListValue::Create();
    arguments->SetString(0, c.vendor);
    Deliver("msg_face_vendor", arguments);
    // The script sees the new vendor at once, while the library shows it in the next room's event;
    // hence the stop and restart below.
    EXPECT_EQ(c.vendor,
              host_->Eval(main_, "ZaVozodu.getFaceVendor()")->GetStringValue().ToString());
    Run("Vintrel.stopRoom(8); Vintrel.startRoom(8, 'r2');");
    EXPECT_EQ(c.seen, FaceVendorOfNextRoom(*host_));
  }
}

// The helper's folder four levels inside a bundle whose Frameworks folder
// holds the recording library as the "1v1" framework.
class RecordedLibraryTest : public MediaPageTest {
 protected:
  void SetUp() override {
    // Must run first: the base class sets the folder of the built library, which would otherwise
    // replace the one set at the end.
    MediaPageTest::SetUp();
    const std::string frameworks = temp_.Path("bundle/Contents/Frameworks");
    const std::string exe = frameworks + "/Helper.app/Contents/MacOS";
    const std::string framework = frameworks + "/vintrel_mac_framework.framework";
    // Writing a file makes the folders above it, which the link below needs.
    test_support::WriteFile(exe + "/.keep", "");
    test_support::WriteFile(framework + "/.keep", "");
    ASSERT_EQ(0,
              symlink(QUORVAT_RECORDING_LIBRARY, (framework + "/vintrel_mac_framework").c_str()));
    VintrelProxy::setExeFolderForTesting(exe);
  }

  // The calls the library received since the last call, one per line.
  std::vector<std::string> TakeCalls() {
    // Searches the symbols visible to the whole process, so it finds the function once the proxy
    // has loaded the recording library that way. Until then the placeholder line makes the
    // comparison fail with a readable reason.
    auto* calls = reinterpret_cast<const char* (*)()>(dlsym(RTLD_DEFAULT, "recordedMediaCalls"));
    if (!calls)
      return {"(library not loaded)"};
    std::vector<std::string> lines;
    std::string all = calls();
    // Each recorded line ends in a line break, so "a\nb\n" gives a and b and nothing is left over.
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(all.substr(start, end - start));
    // The library returns its full list each time; the lines handed out before are skipped here.
    std::vector<std::string> fresh(lines.begin() + taken_, lines.end());
    taken_ = lines.size();
    return fresh;
  }

 private:
  size_t taken_ = 0;
};

TEST_F(RecordedLibraryTest, InitCoreHandsOverItsArgumentsThenTheFaceConfiguration) {
  StartPage(R"(V"\)");
  Run(R"(Vintrel.initCore(5, 1, 'T "q" \\');)");
  const std::string folder = StickerFolder(data_home());
  EXPECT_THAT(TakeCalls(),
              ElementsAre(R"(initCore 5 1 T "q" \)",
                          R"(setFaceConfig {"vendor": "V\"\\", "sticker_cache_path":")" + folder +
                              R"("})"));

  // A later message sends the configuration again without another `initCore`.
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetString(0, "w");
  Deliver("msg_face_vendor", arguments);
  EXPECT_THAT(TakeCalls(), ElementsAre(R"(setFaceConfig {"vendor": "w", "sticker_cache_path":")" +
                                       folder + R"("})"));
}

// No script has called `Vintrel` at this point, so the message itself has to cause the load. The
// single expected line also shows that the starting vendor is not sent first.
TEST_F(RecordedLibraryTest, SetFaceVendorLoadsTheLibraryWhenNothingIsLoaded) {
  StartPage();
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetString(0, "first");
  Deliver("msg_face_vendor", arguments);
  EXPECT_THAT(TakeCalls(),
              ElementsAre(R"(setFaceConfig {"vendor": "first", "sticker_cache_path":")" +
                          StickerFolder(data_home()) + R"("})"));
}

}  // namespace
}  // namespace media_page_test
