/*
 * Prepares and clears the surroundings of a media page test. `SetUp` points the data folder and
 * the library folder at test locations, `StartPage` brings up the renderer and installs the page's
 * helper functions, and `TearDown` ends the cores before it resets the shared state. The
 * environment variable, the library folder and the callback globals belong to the whole process,
 * so a value left behind would reach the next test.
 */
#include "tests/media_page/media_page_fixture.h"

#include <cstdlib>

#include "include/cef_task.h"
#include "src/common/media/vintrel_callback.h"
#include "src/common/vintrel_proxy.h"

namespace media_page_test {
namespace {

// Backs the page's `onRenderer()`. The thread is looked up during the call, so a callback that
// uses it records where it was itself run.
class RendererProbe : public CefV8Handler {
 public:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    retval = CefV8Value::CreateBool(CefCurrentlyOn(TID_RENDERER));
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(RendererProbe);
};

// Keeps the first three frame buffers and just the sizes of the later ones, so a long run does not
// hold every picture. The names are built from the kind: 'Signal' gives
// `registerSignalCommonCallBack` and `got.signal`.
constexpr char kPageScript[] = R"(
var got = {frames: [], video: [], audio: [], signal: [], device: [], network: [], log: [],
           core: []};
function fileAll(core) {
  Vintrel.registerVideoDataCallBack(core, function(user, format, frame, length, w, h, seq) {
    if (got.frames.length < 3) got.frames.push(frame);
    got.video.push({bytes: frame.byteLength, length: length, width: w, height: h, seq: seq,
                    main: onRenderer()});
  });
  Vintrel.registerAudioDataCallBack(core, function(user, format, samples, length, rate) {
    got.audio.push({bytes: samples.byteLength, length: length, rate: rate});
  });
  ['Signal', 'Device', 'Network', 'Log', 'Core'].forEach(function(kind) {
    var key = kind.toLowerCase();
    Vintrel['register' + kind + 'CommonCallBack'](core, function(code, text) {
      got[key].push({code: code, text: text});
    });
  });
}
)";

}  // namespace

void MediaPageTest::SetUp() {
  RendererTest::SetUp();
  setenv("XDG_DATA_HOME", data_home().c_str(), 1);
  VintrelProxy::setExeFolderForTesting(QUORVAT_HELPER_MACOS_DIR);
}

void MediaPageTest::TearDown() {
  if (host_) {
    // Ends the room threads before the renderer goes.
    VintrelProxy::getInstance(nullptr)->destroyAll();
    host_->RunPendingTasks();
  }
  // Tests rely on starting with no records and with core 0 chosen.
  g_mapCoreId2Callback.clear();
  g_coreid = 0;
  RendererTest::TearDown();
  VintrelProxy::setExeFolderForTesting("");
  unsetenv("XDG_DATA_HOME");
}

void MediaPageTest::StartPage(const std::string& face_vendor) {
  StartWith({"1.2.3", "ch9", "cfg-text", face_vendor});
  CefRefPtr<CefV8Context> context = main_->GetV8Context();
  // V8 functions can only be created while a context is entered, and each Enter needs its Exit.
  context->Enter();
  context->GetGlobal()->SetValue("onRenderer",
                                 CefV8Value::CreateFunction("onRenderer", new RendererProbe()),
                                 V8_PROPERTY_ATTRIBUTE_NONE);
  context->Exit();
  std::string exception;
  host_->Eval(main_, kPageScript, &exception);
  ASSERT_EQ("", exception);
  // Drops the messages and log lines of starting up, so a test's first look at either shows what
  // the test itself caused.
  host_->ClearSent();
  NewLogLines();
}

bool MediaPageTest::RunUntilTrue(const std::string& expression) {
  // The expression is evaluated anew on each check and must give the boolean: a count such as 1
  // does not end the wait.
  return host_->RunUntil([&] { return Run("return " + expression + ";") == "true"; });
}

std::vector<unsigned char> MediaPageTest::Bytes(const std::string& expression) {
  CefRefPtr<CefV8Value> buffer = host_->Eval(main_, expression);
  // A missing or different value gives no bytes, so comparing it with an expected frame fails
  // instead of crashing.
  if (!buffer || !buffer->IsArrayBuffer())
    return {};
  const auto* data = static_cast<const unsigned char*>(buffer->GetArrayBufferData());
  // Copied out, so the result stays valid after the page lets go of the buffer.
  return std::vector<unsigned char>(data, data + buffer->GetArrayBufferByteLength());
}

std::vector<std::string> MediaPageTest::NewLogLines() {
  const std::vector<std::string> all = log_.lines();
  // Works because the log only grows while a test runs; a shorter log would put the mark past its
  // end.
  std::vector<std::string> fresh(all.begin() + log_lines_seen_, all.end());
  log_lines_seen_ = all.size();
  return fresh;
}

}  // namespace media_page_test
