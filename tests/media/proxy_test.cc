/*
 * Tests VintrelProxy against the built library variants: which one is loaded, what is reported to
 * the browser process, and whether calls and callbacks get through. A table of step sequences
 * drives the loading tests, while the wrapper tests call the proxy directly. The proxy is one
 * instance for the whole process, so its library and browser outlast a test. Tests that depend on
 * the loaded library reset it first, and those that gave it a browser take that away at the end.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/cef/standalone/standalone_host.h"
#include "src/common/vintrel_proxy.h"
#include "tests/media/reports.h"
#include "tests/support/temp_dir.h"

namespace {

using media_test::Report;
using media_test::TakeReports;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

const signed char* S(const char* text) {
  return reinterpret_cast<const signed char*>(text);
}

// Where the helper's executable folder is to find its frameworks.
enum class Bundle {
  kBuilt,    // both variants, as installed
  kEmpty,    // no framework at all
  kOnly1v1,  // the "1v1" variant only
};

// One call on the proxy and what it must answer and report.
struct Step {
  enum Kind { kLoad, kFaceDetect } kind;
  std::string type;  // for kLoad
  bool result;
  std::vector<Report> reports;  // a data of "~" + regex matches by pattern
};

// A named sequence run on one proxy without a reset in between, so each step starts from the state
// the previous one left.
struct StateCase {
  const char* name;
  Bundle bundle;
  std::vector<Step> steps;
};

// GoogleTest finds this by its name and argument type and prints the case name instead of the raw
// bytes.
void PrintTo(const StateCase& state_case, std::ostream* out) {
  *out << state_case.name;
}

// Expected whenever "internationalization" is newly loaded, as that variant does not export
// setFaceConfig. It must stay above kStateCases, which copies it during static initialisation.
const Report kNoSetFaceConfig{"bridge_vintreldll_getfunc_fail", "setFaceConfig"};

// The leading "~" marks a pattern, since the error number is left open: for "1v1" the data must
// match "type = 1v1 err= -?[0-9]+" as a whole.
Report LoadFail(const std::string& type) {
  return {"bridge_vintreldll_load_fail", "~type = " + type + " err= -?[0-9]+"};
}

// The data is the refused type itself, compared literally, so an empty type means empty data.
Report TypeError(const std::string& type) {
  return {"bridge_vintreldll_type_error", type};
}

// isSupportFaceDetect tells the variant in use: "internationalization" has
// no face detection; "1v1" and nothing loaded both answer true.
const StateCase kStateCases[] = {
    {"LoadSameTypeTwiceLoadsOnce",
     Bundle::kBuilt,
     {{Step::kLoad, "1v1", true, {}},
      {Step::kLoad, "1v1", true, {}},
      {Step::kFaceDetect, "", true, {}}}},
    {"FirstWrapperLoads1v1",
     Bundle::kBuilt,
     {{Step::kFaceDetect, "", true, {}}, {Step::kLoad, "1v1", true, {}}}},
    {"SwitchBetweenVariants",
     Bundle::kBuilt,
     {{Step::kLoad, "1v1", true, {}},
      {Step::kLoad, "internationalization", true, {kNoSetFaceConfig}},
      {Step::kFaceDetect, "", false, {}},
      {Step::kLoad, "internationalization", true, {}},
      {Step::kLoad, "1v1", true, {}},
      {Step::kFaceDetect, "", true, {}}}},
    {"UnknownTypeKeepsTheLoadedLibrary",
     Bundle::kBuilt,
     {{Step::kLoad, "internationalization", true, {kNoSetFaceConfig}},
      {Step::kLoad, "", false, {TypeError("")}},
      {Step::kLoad, "1V1", false, {TypeError("1V1")}},
      {Step::kLoad, "1v1 ", false, {TypeError("1v1 ")}},
      {Step::kLoad, "international", false, {TypeError("international")}},
      {Step::kFaceDetect, "", false, {}}}},
    {"UnknownTypeBeforeAnyLoad",
     Bundle::kBuilt,
     {{Step::kLoad, "mac", false, {TypeError("mac")}}, {Step::kLoad, "1v1", true, {}}}},
    {"MissingLibraryIsRetriedByEveryWrapper",
     Bundle::kEmpty,
     {{Step::kLoad, "1v1", false, {LoadFail("1v1")}},
      {Step::kFaceDetect, "", true, {LoadFail("1v1")}},
      {Step::kFaceDetect, "", true, {LoadFail("1v1")}},
      {Step::kLoad, "internationalization", false, {LoadFail("internationalization")}}}},
    {"FailedSwitchLeavesNothingLoaded",
     Bundle::kOnly1v1,
     {{Step::kLoad, "1v1", true, {}},
      {Step::kLoad, "internationalization", false, {LoadFail("internationalization")}},
      // The next wrapper loads "1v1" again, without a failure.
      {Step::kFaceDetect, "", true, {}},
      {Step::kLoad, "1v1", true, {}}}},
};

class ProxyStateTest : public testing::TestWithParam<StateCase> {
 protected:
  // Cases also run one after another in one process.
  void SetUp() override { VintrelProxy::getInstance(nullptr)->reset(); }
  // Takes the browser away from the proxy, which outlives the fixture and its host.
  void TearDown() override { VintrelProxy::getInstance(nullptr); }

  // A helper folder four levels below a Frameworks folder, as in a bundle.
  std::string ExeFolder(Bundle bundle) {
    if (bundle == Bundle::kBuilt)
      return QUORVAT_HELPER_MACOS_DIR;
    const std::string exe = temp_.Path("Contents/Frameworks/Helper.app/Contents/MacOS");
    // Writing this file is what brings the folder chain into being; the mkdir below makes a single
    // level and needs its parent.
    test_support::WriteFile(exe + "/placeholder", "");
    if (bundle == Bundle::kOnly1v1) {
      const std::string framework =
          temp_.Path("Contents/Frameworks/vintrel_mac_framework.framework");
      mkdir(framework.c_str(), 0755);
      const std::string built = std::string(QUORVAT_APP_FRAMEWORKS_DIR) +
                                "/vintrel_mac_framework.framework/vintrel_mac_framework";
      // Links the real "1v1" library into the temporary bundle, so that loading it works while the
      // other variant is not found.
      EXPECT_EQ(symlink(built.c_str(), (framework + "/vintrel_mac_framework").c_str()), 0);
    }
    return exe;
  }

  // Declared before browser_, which is created from it.
  cef_standalone::StandaloneHost host_;
  CefRefPtr<CefBrowser> browser_ = host_.CreateBrowser();
  test_support::TempDir temp_;
};

TEST_P(ProxyStateTest, FollowsTheStateTable) {
  // Has to come before the steps, because the proxy looks for the frameworks from this folder when
  // it loads.
  VintrelProxy::setExeFolderForTesting(ExeFolder(GetParam().bundle));
  VintrelProxy* proxy = VintrelProxy::getInstance(browser_);
  // Drops what was sent during setup, so that the first step is compared with its own reports
  // alone.
  host_.ClearSent();
  int index = 0;
  for (const Step& step : GetParam().steps) {
    // Adds the step's number and type to a failure message, as all steps share the same checks.
    SCOPED_TRACE("step " + std::to_string(index++) + " " + step.type);
    const bool result =
        step.kind == Step::kLoad ? proxy->loadVintrel(step.type) : proxy->isSupportFaceDetect();
    EXPECT_EQ(result, step.result);
    const std::vector<Report> reports = TakeReports(host_);
    // Stops the test on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(reports.size(), step.reports.size());
    for (size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].name, step.reports[i].name);
      const std::string& expected = step.reports[i].data;
      // Tests for emptiness before looking at the first character, as TypeError("") expects empty
      // data. The "~" is cut off before matching.
      if (!expected.empty() && expected[0] == '~')
        EXPECT_THAT(reports[i].data, MatchesRegex(expected.substr(1)));
      else
        EXPECT_EQ(reports[i].data, expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Proxy,
                         ProxyStateTest,
                         testing::ValuesIn(kStateCases),
                         [](const testing::TestParamInfo<StateCase>& info) {
                           // The case name becomes part of the test name, so it must be unique and
                           // made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// Records what the real library hands the callbacks registered through the
// proxy; the library calls back on the calling thread when no room runs.
struct Recorded {
  std::mutex mutex;
  std::vector<std::string> events;
};
Recorded g_recorded;

// Flattens a callback into one line of kind, core, code and text, such as "core 41 0 {...}", so
// that a test can compare order and content together.
void Record(const char* kind, int core, int code, const signed char* text) {
  std::lock_guard<std::mutex> lock(g_recorded.mutex);
  g_recorded.events.push_back(std::string(kind) + " " + std::to_string(core) + " " +
                              std::to_string(code) + " " + reinterpret_cast<const char*>(text));
}
void RecordCore(int core, int code, const signed char* text) {
  Record("core", core, code, text);
}
void RecordSignal(int core, int code, const signed char* text) {
  Record("signal", core, code, text);
}
void RecordDevice(int core, int code, const signed char* text) {
  Record("device", core, code, text);
}

// Moving the vector out leaves it empty, so the next call returns only later events.
std::vector<std::string> TakeRecorded() {
  std::lock_guard<std::mutex> lock(g_recorded.mutex);
  return std::move(g_recorded.events);
}

TEST(ProxyWrapperTest, CallsReachTheLibraryWithTheirArguments) {
  VintrelProxy::setExeFolderForTesting(QUORVAT_HELPER_MACOS_DIR);
  VintrelProxy* proxy = VintrelProxy::getInstance(nullptr);
  // Registered before initCore, which already reports CORE_INIT_SUCCESS; a later registration
  // would miss that event.
  proxy->registerCoreCommonCallBack(41, &RecordCore);
  proxy->registerSignalCommonCallBack(41, &RecordSignal);
  proxy->registerDeviceCommonCallBack(41, &RecordDevice);
  proxy->initCore(41, 2, S("{}"));
  proxy->sendSignalMessage(41, S("{\"say\":\"hi \\\"there\\\"\"}"));
  proxy->setCameraCtrl(41, S("{\"enable\":false}"));
  proxy->setLogLevel(41, 4);
  proxy->destroyCore(41);
  proxy->destroyCore(41);  // the library knows the core no more
  // Seven calls follow the registrations up to here but just four events are expected: setLogLevel
  // reports nothing, and neither does the second destroyCore.
  EXPECT_THAT(TakeRecorded(), ElementsAre("core 41 0 {\"type\":\"CORE_INIT_SUCCESS\"}",
                                          "signal 41 0 {\"say\":\"hi \\\"there\\\"\"}",
                                          MatchesRegex("device 41 1 .*\"enable\":false.*"),
                                          "core 41 0 {\"type\":\"CORE_DESTROY_SUCCESS\"}"));

  // destroyAll ends every core, reporting each one's end.
  proxy->registerCoreCommonCallBack(42, &RecordCore);
  proxy->initCore(42, 0, S("{}"));
  proxy->destroyAll();
  EXPECT_THAT(TakeRecorded(), ElementsAre("core 42 0 {\"type\":\"CORE_INIT_SUCCESS\"}",
                                          "core 42 0 {\"type\":\"CORE_DESTROY_SUCCESS\"}"));
}

TEST(ProxyWrapperTest, MissingExportIsSkippedSilently) {
  cef_standalone::StandaloneHost host;
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  VintrelProxy::setExeFolderForTesting(QUORVAT_HELPER_MACOS_DIR);
  VintrelProxy* proxy = VintrelProxy::getInstance(browser);
  // An earlier test may have left a library loaded. Loading the same type again reports nothing,
  // so without the reset the missing export might not show up below.
  proxy->reset();
  host.ClearSent();
  ASSERT_TRUE(proxy->loadVintrel("internationalization"));
  EXPECT_THAT(TakeReports(host), ElementsAre(kNoSetFaceConfig));
  // The missing export was reported once, at load time. Calling it now must do nothing and add no
  // report.
  proxy->setFaceConfig(S("{\"vendor\": \"v\", \"sticker_cache_path\":\"/x/\"}"));
  // False shows that "internationalization" is still the library in use.
  EXPECT_FALSE(proxy->isSupportFaceDetect());
  EXPECT_THAT(TakeReports(host), IsEmpty());
  VintrelProxy::getInstance(nullptr);
}

TEST(ProxyWrapperTest, NullBrowserSilencesReportsUntilReplaced) {
  cef_standalone::StandaloneHost host;
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  test_support::TempDir empty;
  // A folder without frameworks makes every load fail, which would be reported if there were a
  // browser.
  VintrelProxy::setExeFolderForTesting(empty.path());
  host.ClearSent();
  VintrelProxy* proxy = VintrelProxy::getInstance(nullptr);
  proxy->reset();
  EXPECT_FALSE(proxy->loadVintrel("1v1"));
  EXPECT_FALSE(proxy->loadVintrel("bad"));
  // With nothing loaded the answer is true, even though the wrapper's own attempt to load fails.
  EXPECT_TRUE(proxy->isSupportFaceDetect());
  EXPECT_THAT(TakeReports(host), IsEmpty());

  // The same instance comes back with its browser replaced. Reports start from here; the earlier
  // failures are not sent afterwards.
  EXPECT_EQ(VintrelProxy::getInstance(browser), proxy);
  EXPECT_FALSE(proxy->loadVintrel("bad"));
  EXPECT_THAT(TakeReports(host), ElementsAre(TypeError("bad")));
  // The host is about to go out of scope, so the proxy must let go of its browser.
  VintrelProxy::getInstance(nullptr);
}

}  // namespace
