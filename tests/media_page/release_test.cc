#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/common/media/vintrel_callback.h"
#include "tests/media_page/media_page_fixture.h"

namespace media_page_test {
namespace {

using media_test::Report;
using testing::Contains;
using testing::IsEmpty;

TEST_F(MediaPageTest, ReleasedContextHasItsCoresDestroyedAndNothingCalledAfter) {
  StartPage();
  // Every page call leaves a trace in the browser process, even one made
  // after the page is gone.
  Run(R"(fileAll(3);
         ['Video', 'Audio'].forEach(function(kind) {
           Vintrel['register' + kind + 'DataCallBack'](3, function() { ZaVozodu.log(kind); });
         });
         ['Signal', 'Device', 'Network', 'Log', 'Core'].forEach(function(kind) {
           Vintrel['register' + kind + 'CommonCallBack'](3, function() { ZaVozodu.log(kind); });
         });
         Vintrel.initCore(3, 1, '{}');
         Vintrel.startRoom(3, 'r');)");
  ASSERT_TRUE(host_->WaitForSent("msg_log_to_file", 5));
  // Frames already on their way when the page goes.
  host_->RunFor(std::chrono::milliseconds(0));
  host_->ClearSent();
  testing::internal::CaptureStdout();
  host_->ReleaseContext(main_);
  host_->RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ("CORE_DESTROY_SUCCESS", testing::internal::GetCapturedStdout());
  EXPECT_EQ(0u, g_mapCoreId2Callback.count(3));
  EXPECT_THAT(host_->SentNamed("msg_log_to_file"), IsEmpty());
  EXPECT_THAT(Reports(), Contains(Report{"core_common_cb_msg", "CORE_DESTROY_SUCCESS"}));
  // The room is over: nothing more is posted for the core.
  host_->RunFor(std::chrono::milliseconds(200));
  EXPECT_THAT(host_->Sent(), IsEmpty());
}

TEST_F(MediaPageTest, ReleasingAFrameThatInitialisedNoCoreLeavesTheLibraryAlone) {
  StartPage();
  CefRefPtr<CefFrame> child = host_->CreateChildFrame(main_, "child", "https://child.test/");
  host_->LoadDocument(child);
  // The child uses the library, but initialises no core.
  EXPECT_EQ("true", Run(child, "return Vintrel.isSupportFaceDetect();"));
  Run(child, "Vintrel.registerLogCommonCallBack(9, function() {});");
  Run("fileAll(3); Vintrel.initCore(3, 1, '{}'); Vintrel.startRoom(3, 'r');");
  ASSERT_TRUE(RunUntilTrue("got.video.length >= 1"));
  host_->ReleaseContext(child);
  const std::string seen = Run("return got.video.length;");
  ASSERT_TRUE(RunUntilTrue("got.video.length >= " + seen + " + 3"));
  EXPECT_EQ(1u, g_mapCoreId2Callback.count(3));
}

}  // namespace
}  // namespace media_page_test
