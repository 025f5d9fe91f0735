#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vintrel/synthetic_media.h"
#include "platform/webhost/interface_callback.h"
#include "src/common/media/vintrel_callback.h"
#include "tests/media/relay_fixture.h"

namespace media_test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The content depends on the sequence number alone, so a frame can be rebuilt long after the
// library's buffer is gone.
std::vector<unsigned char> ExpectedFrame(int sequence) {
  std::vector<unsigned char> frame(vintrel::kFrameBytes);
  vintrel::FillVideoFrame(static_cast<uint32_t>(sequence), frame.data());
  return frame;
}

TEST_F(RelayTest, PageReceivesARoomsFramesAndEventsIntactAndInOrder) {
  Run(R"(fileAll(3);
         Vintrel.initCore(3, 1, "{}");
         Vintrel.startRoom(3, "room-a");
         Vintrel.sendSignalMessage(3, 'ping "x"');)");
  // Video, audio, signals and log lines arrive independently, so each needs its own condition. The
  // last one waits for the log line behind the qv_fp report checked at the end.
  ASSERT_TRUE(
      RunUntilTrue("got.video.length >= 5 && got.audio.length >= 3 && got.signal.length >= 1 && "
                   "got.log.some(function(e) { return e.text.indexOf('qv_fp') >= 0; })"));

  // The library overwrites each buffer right after its callback, so intact
  // bytes prove the relay's own copies.
  for (int i = 0; i < 5; ++i) {
    // got.frames and got.video are filled in the same call, so index i means the same frame in
    // both while i is below five.
    const int sequence = std::stoi(Json("got.video[" + std::to_string(i) + "].seq"));
    EXPECT_EQ(sequence, i);
    EXPECT_TRUE(Bytes("got.frames[" + std::to_string(i) + "]") == ExpectedFrame(sequence)) << i;
  }
  // An I420 frame of 640 x 360 has 230400 luma bytes and two chroma planes of 57600 each, 345600
  // in all.
  EXPECT_EQ(Json("got.video[0]"),
            R"({"core":3,"user":"loopback","format":"I420","bytes":345600,"length":345600,)"
            R"("width":640,"height":360,"seq":0,"main":true})");
  EXPECT_EQ(Json("got.video.every(function(v, i) { return v.seq === i && v.main; })"), "true");

  std::vector<unsigned char> chunk(vintrel::kAudioChunkBytes);
  vintrel::FillAudioChunk(0, vintrel::kAudioChunkSamples, chunk.data());
  EXPECT_TRUE(Bytes("got.audioBuffers[0]") == chunk);
  // The 640 bytes are 320 samples of two bytes each.
  EXPECT_EQ(Json("got.audio[0]"),
            R"({"core":3,"user":"loopback","format":"pcm_s16le","bytes":640,"length":640,)"
            R"("rate":16000})");

  // The quotes in the message must survive the way to the library and back; the backslashes here
  // come from the JSON form.
  EXPECT_EQ(Json("got.signal[0]"), R"({"core":3,"code":0,"text":"ping \"x\"","filed":true})");
  // The whole list is compared, so an extra, missing or swapped core event fails.
  EXPECT_EQ(Json("got.core.map(function(e) { return [e.code, JSON.parse(e.text).type]; })"),
            R"([[0,"CORE_INIT_SUCCESS"],[0,"ROOM_START_SUCCESS"]])");
  EXPECT_EQ(Json("got.device.map(function(e) { return e.code; })"), "[1,2,3]");
  EXPECT_EQ(Json("JSON.parse(got.network[0].text).type"), R"("NETWORK_CONNECTED")");

  // Taken once and kept, because Reports() empties the host's list and a second call would miss
  // these events.
  const std::vector<Report> reports = Reports();
  EXPECT_THAT(reports, Contains(Report{"core_common_cb_msg", "CORE_INIT_SUCCESS"}));
  EXPECT_THAT(reports, Contains(Report{"core_common_cb_msg", "ROOM_START_SUCCESS"}));
  EXPECT_THAT(reports, Contains(Report{"qv_fp", "first_video_frame"}));
}

// Follows a core through its destruction: the page gets the final event while the record is still
// filed, then the record goes, and later callbacks for the same id have no effect.
TEST_F(RelayTest, DestroyedCoreTellsThePageFirstThenGetsNothing) {
  Run(R"(fileAll(4); Vintrel.initCore(4, 1, "{}"); Vintrel.startRoom(4, "r");)");
  ASSERT_TRUE(RunUntilTrue("got.video.length >= 2"));
  // Capturing starts before destroyCore because the relay prints the destroy type to stdout. It
  // ends before ASSERT_TRUE(destroyed), so a failed wait can't leave stdout captured.
  testing::internal::CaptureStdout();
  Run("Vintrel.destroyCore(4);");
  // The page's destroyCore leaves the record to the library's event.
  EXPECT_EQ(Json("Probe.filed(4)"), "true");
  // The four core events are init, room start, room stop and destroy, so index 3 below is the
  // destroy event.
  const bool destroyed = RunUntilTrue("got.core.length == 4");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CORE_DESTROY_SUCCESS");
  ASSERT_TRUE(destroyed);

  EXPECT_EQ(Json("JSON.parse(got.core[2].text).type"), R"("ROOM_STOP_SUCCESS")");
  EXPECT_EQ(Json("got.core[3]"),
            R"({"core":4,"code":0,"text":"{\"type\":\"CORE_DESTROY_SUCCESS\"}","filed":true})");
  EXPECT_EQ(g_mapCoreId2Callback.count(4), 0u);
  // This also empties the list, which the IsEmpty check at the end depends on.
  EXPECT_THAT(Reports(), Contains(Report{"core_common_cb_msg", "CORE_DESTROY_SUCCESS"}));

  const int frames = Count("got.video");
  // From here on the record is gone: neither a frame nor a second destroy event may reach the page
  // or produce a report.
  signed char byte = 1;
  videoDataCallback(4, S("u"), S("f"), &byte, 1, 1, 1, 1);
  appCoreCommonCallback(4, 0, S(R"({"type":"CORE_DESTROY_SUCCESS"})"));
  // There is no event to wait for when nothing should arrive, so the tasks run for a fixed time.
  host_.RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(Count("got.video"), frames);
  EXPECT_EQ(Count("got.core"), 4);
  EXPECT_THAT(Reports(), IsEmpty());
}

TEST_F(RelayTest, CoreEventTextsAreReportedAndOnlyTheDestroyTypeDropsTheRecord) {
  struct Case {
    const char* text;
    const char* reported_type;
    bool erased;
  };
  // The type comes from parsed JSON and is compared exactly. Trailing commas are accepted; a
  // different case or a trailing space is reported as it stands but keeps the record. An array,
  // plain text, a number as type or an empty text still gives a report, with an empty type.
  const Case cases[] = {
      {R"({"type":"CORE_DESTROY_SUCCESS"})", "CORE_DESTROY_SUCCESS", true},
      {R"({"type":"CORE_DESTROY_SUCCESS","extra":[1,],})", "CORE_DESTROY_SUCCESS", true},
      {R"([{"type":"CORE_DESTROY_SUCCESS"}])", "", false},
      {"CORE_DESTROY_SUCCESS", "", false},
      {R"({"type":"core_destroy_success"})", "core_destroy_success", false},
      {R"({"type":"CORE_DESTROY_SUCCESS "})", "CORE_DESTROY_SUCCESS ", false},
      {R"({"type":7})", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filed again in each round, since the cases with `erased` set drop the record.
    Run(R"(fileAll(5); Vintrel.initCore(5, 1, "{}");)");
    // Lets the tasks queued by initCore run before got.core is emptied, so that a length of 1
    // means the event sent below.
    host_.RunPendingTasks();
    Run("got.core = [];");
    Reports();
    testing::internal::CaptureStdout();
    appCoreCommonCallback(5, 2, S(c.text));
    EXPECT_THAT(Reports(), IsEmpty());  // nothing before the task runs
    const bool delivered = RunUntilTrue("got.core.length == 1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.erased ? "CORE_DESTROY_SUCCESS" : "");
    ASSERT_TRUE(delivered);
    EXPECT_EQ(Json("got.core[0].code"), "2");
    // The page sees the event while the record is still filed.
    EXPECT_EQ(Json("got.core[0].filed"), "true");
    // Read as a string value and not through Json, so the comparison is with the raw text, free of
    // JSON escapes.
    CefRefPtr<CefV8Value> text = host_.Eval(frame_, "got.core[0].text");
    ASSERT_TRUE(text && text->IsString());
    EXPECT_EQ(text->GetStringValue().ToString(), c.text);
    // Only the type decides this; the code is 2 in every case.
    EXPECT_EQ(g_mapCoreId2Callback.count(5), c.erased ? 0u : 1u);
    EXPECT_THAT(Reports(), ElementsAre(Report{"core_common_cb_msg", c.reported_type}));
  }
}

// Each line must reach the page unchanged, whether or not it also becomes a report. An empty
// `forwarded` means that no report may be sent.
TEST_F(RelayTest, LogLinesReachThePageAndTaggedOnesBecomeEvents) {
  struct Case {
    const char* text;
    std::vector<Report> forwarded;
  };
  // The marker may stand anywhere in the text, as the `tag` cases show, but name and data are cut
  // from data.msg. The name starts after the first ':' and ends at the first '|'; the data is what
  // follows that '|'. So "[info]:qv_fp|a|b:c" gives "qv_fp" and "a|b:c". The text must parse to an
  // object whose data is an object too, and the marker's case matters. A msg that is no string
  // gives an empty name and empty data.
  const Case cases[] = {
      {R"({"level":"info","data":{"msg":"[info]:room entered"}})", {}},
      {R"({"level":"info","data":{"msg":"[info]:qv_fp|first_video_frame"}})",
       {{"qv_fp", "first_video_frame"}}},
      {R"({"data":{"msg":"[info]:face_detect|{\"faces\":1}"}})",
       {{"face_detect", R"({"faces":1})"}}},
      {R"({"data":{"msg":"[info]:qv_fp|y",},})", {{"qv_fp", "y"}}},
      {R"({"data":{"msg":"[info]:qv_fp|a|b:c"}})", {{"qv_fp", "a|b:c"}}},
      // No ':' names from the start; a '|' before the ':' leaves the name
      // running to the end; no '|' gives all of msg as data.
      {R"({"tag":"[info]:qv_fp|","data":{"msg":"qv_fp|x"}})", {{"qv_fp", "x"}}},
      {R"({"tag":"[info]:qv_fp|","data":{"msg":"a|b:c"}})", {{"c", "b:c"}}},
      {R"({"tag":"[info]:qv_fp|","data":{"msg":"[info]:qv_fp"}})", {{"qv_fp", "[info]:qv_fp"}}},
      {R"({"tag":"[info]:qv_fp|","data":{"msg":5}})", {{"", ""}}},
      {"[info]:qv_fp|not json", {}},
      {R"({"data":"[info]:qv_fp|x"})", {}},
      {R"([{"data":{"msg":"[info]:qv_fp|x"}}])", {}},
      {R"({"data":{"msg":"[INFO]:qv_fp|x"}})", {}},
  };
  Run(R"(fileAll(6); Vintrel.initCore(6, 1, "{}");)");
  // Starting the core produces a log line of its own; it has to arrive before got.log is emptied
  // for the first case.
  ASSERT_TRUE(RunUntilTrue("got.log.length >= 1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Run("got.log = [];");
    Reports();
    appLogCommonCallback(6, 1, S(c.text));
    ASSERT_TRUE(RunUntilTrue("got.log.length == 1"));
    EXPECT_EQ(Json("got.log[0].code"), "1");
    CefRefPtr<CefV8Value> text = host_.Eval(frame_, "got.log[0].text");
    ASSERT_TRUE(text && text->IsString());
    EXPECT_EQ(text->GetStringValue().ToString(), c.text);
    // Compares the full list, so a second report for the same line would fail as well.
    EXPECT_EQ(Reports(), c.forwarded);
  }
}

TEST_F(RelayTest, ScMsgTextsGoLaterToTheLogFunctionOfTheLastRegisteredCore) {
  // No core filed yet: id 0 finds nobody.
  appLogCommonCallback(g_coreid, 0, S("early"));
  host_.RunPendingTasks();
  // Core 7 registers its log function last, which leaves g_coreid at 7. That function replaces the
  // one from fileAll and stores no `filed`, so the three-key entry expected below also proves the
  // replacement.
  Run(R"(fileAll(2); Vintrel.initCore(2, 1, "{}");
         fileAll(7); Vintrel.initCore(7, 1, "{}");
         Vintrel.registerLogCommonCallBack(7, function(code, text) {
           got.log.push({core: 7, code: code, text: text});
         });)");
  ASSERT_EQ(g_coreid, 7);
  host_.RunPendingTasks();
  Run("got.log = [];");
  Reports();

  const std::string tagged = R"({"data":{"msg":"[info]:face_detect|seen"}})";
  appLogCommonCallback(g_coreid, 0, S("hello"));
  appLogCommonCallback(g_coreid, 0, S(tagged));
  EXPECT_EQ(Count("got.log"), 0);  // delivered by a later task, not inline
  ASSERT_TRUE(RunUntilTrue("got.log.length == 2"));
  EXPECT_EQ(Json("got.log[0]"), R"({"core":7,"code":0,"text":"hello"})");
  EXPECT_EQ(Json("got.log[1].core"), "7");
  // Only the tagged text gives a report; "hello" reaches the page alone.
  EXPECT_THAT(Reports(), ElementsAre(Report{"face_detect", "seen"}));
}

// Registering functions creates a record even before initCore, but without a context there is
// nothing to call them in and without a browser nowhere to send reports.
TEST_F(RelayTest, RecordWithoutContextCallsNothingButStillEndsOnDestroy) {
  // Registered before any initCore: no context, no browser.
  Run("fileAll(9);");
  signed char bytes[4] = {1, 2, 3, 4};
  videoDataCallback(9, S("u"), S("f"), bytes, 4, 0, 0, 0);
  audioDataCallback(9, S("u"), S("f"), bytes, 4, 0);
  appSignalCommonCallback(9, 0, S("s"));
  appLogCommonCallback(9, 0, S(R"({"data":{"msg":"[info]:qv_fp|x"}})"));
  videoDataCallback(10, S("u"), S("f"), bytes, 4, 0, 0, 0);  // never filed
  testing::internal::CaptureStdout();
  // The destroy type is still printed and the record still erased, although the page function
  // can't run.
  appCoreCommonCallback(9, 0, S(R"({"type":"CORE_DESTROY_SUCCESS"})"));
  host_.RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CORE_DESTROY_SUCCESS");
  EXPECT_EQ(g_mapCoreId2Callback.count(9), 0u);
  // Looking up an unknown core must not create a record for it.
  EXPECT_EQ(g_mapCoreId2Callback.count(10), 0u);
  EXPECT_EQ(Json("[got.video.length, got.audio.length, got.signal.length, got.log.length, "
                 "got.core.length]"),
            "[0,0,0,0,0]");
  EXPECT_THAT(Reports(), IsEmpty());
}

// Collects the relay's log lines. The mutex lets writeLog and Take run on different threads, and
// the text is copied, so the caller's pointer need only last for the call.
class RecordingLog : public webhost::IInterfaceCallback {
 public:
  void reportQos(const char*, const char*) override {}
  void writeLog(const char* text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(text);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moving the vector out leaves lines_ empty, so each Take returns only the lines written since
    // the previous one.
    return std::move(lines_);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(RelayTest, OddFramesAreDeliveredOrDroppedWithALogLine) {
  struct Case {
    const char* name;
    bool null_data;
    unsigned int length;
    bool delivered;
  };
  // Length zero is delivered even with a null pointer. A null pointer with a length is dropped,
  // and so is a length above INT_MAX; INT_MAX + 1 is the first of these. The test's array has just
  // 16 bytes, so the relay has to refuse the huge lengths before it copies.
  const Case cases[] = {
      {"empty", false, 0, true},
      {"empty without bytes", true, 0, true},
      {"largest int", false, static_cast<unsigned int>(INT_MAX) + 1u, false},
      {"largest unsigned", false, UINT_MAX, false},
      {"no bytes", true, 16, false},
  };
  RecordingLog log;
  // The global pointer refers to a local object and must be reset before that object dies. The
  // body uses only EXPECT checks, so a failed one doesn't skip the reset at the end.
  webhost::callback = &log;
  Run(R"(fileAll(8); Vintrel.initCore(8, 1, "{}");)");
  host_.RunPendingTasks();
  signed char bytes[16] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("got.video = []; got.audio = [];");
    log.Take();
    signed char* data = c.null_data ? nullptr : bytes;
    videoDataCallback(8, S("u"), S("f"), data, c.length, 1, 2, 3);
    audioDataCallback(8, S("u"), S("f"), data, c.length, 9);
    // Dropped frames give no page event to wait for, hence the fixed time for all cases.
    host_.RunFor(std::chrono::milliseconds(50));
    const std::vector<std::string> lines = log.Take();
    if (c.delivered) {
      EXPECT_EQ(Json("got.video"),
                R"([{"core":8,"user":"u","format":"f","bytes":0,"length":0,"width":1,)"
                R"("height":2,"seq":3,"main":true}])");
      EXPECT_EQ(Json("got.audio"),
                R"([{"core":8,"user":"u","format":"f","bytes":0,"length":0,"rate":9}])");
      EXPECT_THAT(lines, IsEmpty());
    } else {
      EXPECT_EQ(Json("[got.video.length, got.audio.length]"), "[0,0]");
      // One line for each refused call, in the order of the calls above.
      EXPECT_THAT(lines, ElementsAre(HasSubstr("videoDataCallback core 8"),
                                     HasSubstr("audioDataCallback core 8")));
    }
  }
  webhost::callback = nullptr;
}

TEST_F(RelayTest, NullTextsArriveAsEmptyStrings) {
  Run(R"(fileAll(12); Vintrel.initCore(12, 1, "{}");)");
  host_.RunPendingTasks();
  // Removes what initCore may have caused, so index 0 and length 1 below refer to this test's
  // events.
  Run("got.signal = []; got.device = [];");
  signed char byte = 7;
  videoDataCallback(12, nullptr, nullptr, &byte, 1, 0, 0, 0);
  audioDataCallback(12, nullptr, nullptr, &byte, 1, 0);
  appSignalCommonCallback(12, 1, nullptr);
  deviceCommonCallback(12, 2, nullptr);
  // The device event is posted last, so the others have arrived once it is there.
  ASSERT_TRUE(RunUntilTrue("got.device.length == 1"));
  EXPECT_EQ(Json("[got.video[0].user, got.video[0].format, got.audio[0].user, "
                 "got.audio[0].format, got.signal[0].text, got.device[0].text]"),
            R"(["","","","","",""])");
}

TEST_F(RelayTest, PageFunctionMayRefileItsOwnCoreDuringItsCall) {
  // The page function replaces every function of its core, itself included,
  // and the core's context while it runs, then goes on with its arguments.
  Run(R"(
    var calls = [];
    function refiling(kind) {
      return function() {
        fileAll(13);
        Vintrel.initCore(13, 1, "{}");
        calls.push(kind + ":" + arguments.length + ":" + String(arguments[arguments.length - 1]));
      };
    }
    fileAll(13);
    Vintrel.initCore(13, 1, "{}");)");
  host_.RunPendingTasks();
  // Only the function under test is a refiling one. When it runs, fileAll puts the plain functions
  // back, so each kind is registered right before its callback.
  Run("got.video = []; Vintrel.registerVideoDataCallBack(13, refiling('video'));");
  signed char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  videoDataCallback(13, S("u"), S("f"), bytes, 8, 0, 0, 42);
  ASSERT_TRUE(RunUntilTrue("calls.length == 1"));
  Run("Vintrel.registerAudioDataCallBack(13, refiling('audio'));");
  audioDataCallback(13, S("u"), S("f"), bytes, 8, 43);
  ASSERT_TRUE(RunUntilTrue("calls.length == 2"));
  Run("Vintrel.registerCoreCommonCallBack(13, refiling('core'));");
  appCoreCommonCallback(13, 0, S(R"({"type":"CORE_DESTROY_SUCCESS"})"));
  ASSERT_TRUE(RunUntilTrue("calls.length == 3"));
  // The entries show the number of arguments and the last one, read after the refiling: seven and
  // sequence 42 for video, five and rate 43 for audio, two and the text for the core event.
  EXPECT_EQ(Json("calls"),
            R"(["video:7:42","audio:5:43","core:2:{\"type\":\"CORE_DESTROY_SUCCESS\"}"])");
  // The destroy event still ends the core after its function refiled it.
  EXPECT_EQ(g_mapCoreId2Callback.count(13), 0u);
  // The frame went only to the function filed when the call began, not also to the plain one filed
  // during it.
  EXPECT_EQ(Count("got.video"), 0);
}

// Uses TEST and not the fixture, so no host exists to take the posts.
TEST(RelayWithoutRendererTest, CallbacksWhosePostFailsFreeTheirCopies) {
  // No renderer thread: every post fails. Under the leak checker this shows
  // the copies are freed.
  std::vector<signed char> frame(4096, 5);
  videoDataCallback(1, S("u"), S("f"), frame.data(), frame.size(), 0, 0, 0);
  audioDataCallback(1, S("u"), S("f"), frame.data(), frame.size(), 0);
  appSignalCommonCallback(1, 0, S("s"));
  deviceCommonCallback(1, 0, S("d"));
  appNetworkCommonCallback(1, 0, S("n"));
  appLogCommonCallback(1, 0, S("l"));
  appCoreCommonCallback(1, 0, S(R"({"type":"CORE_DESTROY_SUCCESS"})"));
  // Holds only if no callback files a record for an unknown core and earlier tests have left the
  // map empty.
  EXPECT_TRUE(g_mapCoreId2Callback.empty());
}

// Frames sent from a library thread, in sizes that change and to a core
// that moves to another document, each reach the page whole in a buffer of
// its own: no buffer a page got is ever written again.
TEST_F(RelayTest, EveryFrameArrivesWholeInABufferOfItsOwn) {
  CefRefPtr<CefFrame> other = host_.CreateBrowser()->GetMainFrame();
  CefRefPtr<CefV8Context> other_context = host_.LoadDocument(other);
  const char kKeep[] =
      "(function(user, format, frame, length, width, height, seq) {"
      "  globalThis.kept = globalThis.kept || [];"
      "  kept.push({frame: frame, seq: seq});"
      "})";
  // Whether every kept frame holds its own bytes.
  const char kWhole[] =
      "String(kept.every(function(k) {"
      "  var bytes = new Uint8Array(k.frame);"
      "  if (bytes.length != (k.seq < 6 ? 1000 : 2000)) return false;"
      "  for (var j = 0; j < bytes.length; ++j)"
      "    if (bytes[j] != (k.seq * 7 + j) % 251) return false;"
      "  return true;"
      "}))";
  const struct {
    CefRefPtr<CefFrame> frame;
    CefRefPtr<CefV8Context> context;
    int first;  // sequence numbers first..last
    int last;
  } kPhases[] = {{frame_, context_, 0, 5}, {frame_, context_, 6, 8}, {other, other_context, 9, 14}};
  VintrelCallback& record = g_mapCoreId2Callback[9];
  for (const auto& phase : kPhases) {
    record.context = phase.context;
    record.video_data = host_.Eval(phase.frame, kKeep);
    // One frame at a time, so that later ones find buffers made ahead.
    for (int seq = phase.first; seq <= phase.last; ++seq) {
      std::thread library([seq] {
        std::vector<signed char> bytes(seq < 6 ? 1000 : 2000);
        for (size_t j = 0; j < bytes.size(); ++j)
          bytes[j] = static_cast<signed char>((seq * 7 + j) % 251);
        videoDataCallback(9, S("u"), S("I420"), bytes.data(), bytes.size(), 0, 0, seq);
        std::fill(bytes.begin(), bytes.end(), 0);
      });
      library.join();
      const std::string arrived = "\"" + std::to_string(seq) + "\"";
      ASSERT_TRUE(host_.RunUntil(
          [&] {
            return host_.EvalJson(phase.frame, "String(kept[kept.length - 1].seq)") == arrived;
          },
          std::chrono::seconds(30)))
          << seq;
    }
  }
  EXPECT_EQ(Json("kept.map(function(k) { return k.seq; }).join()"), "\"0,1,2,3,4,5,6,7,8\"");
  EXPECT_EQ(Json(kWhole), "\"true\"");
  EXPECT_EQ(host_.EvalJson(other, "kept.map(function(k) { return k.seq; }).join()"),
            "\"9,10,11,12,13,14\"");
  EXPECT_EQ(host_.EvalJson(other, kWhole), "\"true\"");
}

}  // namespace
}  // namespace media_test
