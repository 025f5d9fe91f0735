/*
 * Gives the relay tests a page and reads back what reached it. SetUp creates the browser, frame
 * and context, installs the bridge and runs a script that stores callback arguments in the page's
 * `got`; the helpers then evaluate page expressions in that frame. The callback map and g_coreid
 * outlive a single test, so TearDown resets them.
 */
#include "tests/media/relay_fixture.h"

#include <cstring>

#include "src/common/media/vintrel_callback.h"
#include "src/common/vintrel_proxy.h"
#include "tests/media/page_bridge.h"

namespace media_test {
namespace {

// Buffers are kept only for the first five frames and two audio chunks; later entries still record
// their sizes. Probe.filed(core) is sampled inside the call, so `filed` tells whether the record
// existed at that moment.
constexpr char kPageScript[] = R"(
var got = {frames: [], audioBuffers: [], video: [], audio: [],
           signal: [], device: [], network: [], log: [], core: []};
function fileAll(core) {
  Vintrel.registerVideoDataCallBack(core, function(user, format, frame, length, w, h, seq) {
    if (got.frames.length < 5) got.frames.push(frame);
    got.video.push({core: core, user: user, format: format, bytes: frame.byteLength,
                    length: length, width: w, height: h, seq: seq, main: Probe.onRenderer()});
  });
  Vintrel.registerAudioDataCallBack(core, function(user, format, samples, length, rate) {
    if (got.audioBuffers.length < 2) got.audioBuffers.push(samples);
    got.audio.push({core: core, user: user, format: format, bytes: samples.byteLength,
                    length: length, rate: rate});
  });
  ['Signal', 'Device', 'Network', 'Log', 'Core'].forEach(function(kind) {
    var key = kind.toLowerCase();
    Vintrel['register' + kind + 'CommonCallBack'](core, function(code, text) {
      got[key].push({core: core, code: code, text: text, filed: Probe.filed(core)});
    });
  });
}
)";

}  // namespace

void RelayTest::SetUp() {
  VintrelProxy::setExeFolderForTesting(QUORVAT_HELPER_MACOS_DIR);
  browser_ = host_.CreateBrowser();
  frame_ = browser_->GetMainFrame();
  context_ = host_.LoadDocument(frame_);
  InstallPageBridge(context_);
  Run(kPageScript);
  VintrelProxy::getInstance(browser_);
  // Drops messages sent during setup, so that Reports() starts with what the test causes.
  host_.ClearSent();
}

void RelayTest::TearDown() {
  // Ends the room threads before the renderer goes.
  VintrelProxy::getInstance(nullptr)->destroyAll();
  // Tasks still queued run while the records exist; only then is the map emptied.
  host_.RunPendingTasks();
  g_mapCoreId2Callback.clear();
  g_coreid = 0;
}

// A failed ASSERT_EQ leaves only Run; the calling test goes on.
void RelayTest::Run(const std::string& code) {
  std::string exception;
  host_.Eval(frame_, code, &exception);
  ASSERT_EQ(exception, "") << code;
}

std::string RelayTest::Json(const std::string& expression) {
  return host_.EvalJson(frame_, expression);
}

int RelayTest::Count(const std::string& expression) {
  return std::stoi(Json(expression + ".length"));
}

// The JSON must be exactly true: a merely truthy value such as 1 never matches. Callers must check
// the result.
bool RelayTest::RunUntilTrue(const std::string& expression) {
  return host_.RunUntil([&] { return Json(expression) == "true"; });
}

std::vector<unsigned char> RelayTest::Bytes(const std::string& expression) {
  CefRefPtr<CefV8Value> buffer = host_.Eval(frame_, expression);
  // A value that is no ArrayBuffer gives the same empty result as a buffer of length zero.
  if (!buffer || !buffer->IsArrayBuffer())
    return {};
  const auto* data = static_cast<const unsigned char*>(buffer->GetArrayBufferData());
  return std::vector<unsigned char>(data, data + buffer->GetArrayBufferByteLength());
}

}  // namespace media_test
