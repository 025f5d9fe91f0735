/*
 * Runs rooms in the library and checks what comes back through its callbacks. Each test takes a
 * core id of its own, acts through the C interface and then reads the process-wide recorder,
 * either by waiting for a number of calls or by taking a snapshot. Snapshots are filtered by kind
 * and core, and event texts are parsed as JSON. Many checks depend on arrival order and on the
 * calling thread, so where final counts matter the room is stopped before the snapshot is taken.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "platform/vintrel/synthetic_media.h"
#include "tests/vintrel/core_fixture.h"

namespace vintrel_test {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps arrival order, so one list comparison covers the order and the number of a core's events.
// An event without a type string becomes "" and still breaks the comparison.
std::vector<std::string> CoreTypes(const Calls& calls, int core) {
  std::vector<std::string> types;
  for (const Call& call : Only(calls, Kind::kCore, core))
    types.push_back(TypeOf(call.text));
  return types;
}

// The "data"."msg" member of a log text, or "" when the text is not one.
std::string LogMessage(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str());
  // The order matters: HasMember and operator[] need an object, and operator[] needs a member that
  // exists, so each condition guards the ones after it.
  if (document.HasParseError() || !document.IsObject() || !document.HasMember("data") ||
      !document["data"].IsObject() || !document["data"].HasMember("msg") ||
      !document["data"]["msg"].IsString())
    return "";
  return document["data"]["msg"].GetString();
}

// Matches calls of any core. When nothing matches, the result is calls.size(), which is past every
// real index, so both the "comes before" and the "is last" checks below fail for a missing event.
size_t IndexOf(const Calls& calls, Kind kind, const std::string& type) {
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == kind && TypeOf(calls[i].text) == type)
      return i;
  }
  return calls.size();
}

using MediaTest = CoreTest;

TEST_P(MediaTest, RoomDeliversIntactFramesAndAudioWithinTheirRates) {
  constexpr int kCore = 5;
  RegisterAll(library_, kCore);
  ASSERT_EQ(library_.initCore(kCore, 1, S("{}")), VINTREL_OK);
  // The clock is started before startRoom and read after stopRoom, so elapsed covers the whole
  // time in which calls could come and the upper bounds hold.
  const auto begin = Clock::now();
  // The quotes in the room name check that the library escapes it when it builds the JSON of its
  // start event.
  ASSERT_EQ(library_.startRoom(kCore, S("lesson \"42\"")), VINTREL_OK);
  ASSERT_TRUE(Recorder::Get().WaitFor([](const Calls& calls) {
    return CountOf(calls, Kind::kVideo, kCore) >= 10 && CountOf(calls, Kind::kAudio, kCore) >= 20;
  }));
  ASSERT_EQ(library_.stopRoom(kCore), VINTREL_OK);
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  const Calls calls = Recorder::Get().Snapshot();

  // The rate is never exceeded; the lower bound leaves room for a busy machine.
  const Calls video = Only(calls, Kind::kVideo, kCore);
  // The extra 1 is for a frame sent right at the start. At 10 frames a second, 1.05 seconds would
  // allow 10.5 + 1 = 11.5, so at most 11 frames.
  EXPECT_LE(video.size(), elapsed * VINTREL_VIDEO_FPS + 1);
  EXPECT_GE(video.size(), elapsed * VINTREL_VIDEO_FPS / 4);
  for (size_t i = 0; i < video.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // Numbering starts at 0 without gaps, so a lost, repeated or reordered frame shows as a
    // difference from the index.
    EXPECT_EQ(video[i].sequence, static_cast<int>(i));
    EXPECT_EQ(video[i].length, vintrel::kFrameBytes);
    EXPECT_EQ(video[i].width, 640);
    EXPECT_EQ(video[i].height, 360);
    EXPECT_EQ(video[i].format, "I420");
    EXPECT_EQ(video[i].text, VINTREL_LOOPBACK_USER);
    // The pixels were compared inside the callback; the record holds only the result, not the
    // bytes.
    EXPECT_TRUE(video[i].frame_intact);
  }

  const Calls audio = Only(calls, Kind::kAudio, kCore);
  EXPECT_LE(audio.size(), elapsed * 1000 / VINTREL_AUDIO_CHUNK_MS + 1);
  EXPECT_GE(audio.size(), elapsed * 1000 / VINTREL_AUDIO_CHUNK_MS / 4);
  std::string expected(vintrel::kAudioChunkBytes, '\0');
  for (size_t i = 0; i < audio.size(); ++i) {
    SCOPED_TRACE("chunk " + std::to_string(i));
    EXPECT_EQ(audio[i].length, 640u);
    EXPECT_EQ(audio[i].rate, 16000u);
    EXPECT_EQ(audio[i].format, "pcm_s16le");
    // Samples run on from chunk to chunk: chunk 2 starts at twice kAudioChunkSamples. A lost
    // chunk, or a generator that restarts, breaks the comparison from there on. The buffer is
    // filled anew in each round.
    vintrel::FillAudioChunk(i * vintrel::kAudioChunkSamples, vintrel::kAudioChunkSamples,
                            reinterpret_cast<uint8_t*>(&expected[0]));
    EXPECT_EQ(audio[i].bytes, expected);
  }

  // Everything of the room comes from one thread of the library's own.
  const std::thread::id room_thread = video.front().thread;
  // The wait for ten frames guarantees that front() above has an element.
  EXPECT_NE(room_thread, std::this_thread::get_id());
  // Core, log and device calls are left out: CORE_INIT_SUCCESS, for one, comes before there is a
  // room.
  for (const Call& call : calls) {
    if (call.kind == Kind::kVideo || call.kind == Kind::kAudio || call.kind == Kind::kNetwork) {
      EXPECT_EQ(call.thread, room_thread);
    }
  }

  EXPECT_EQ(
      CoreTypes(calls, kCore),
      (std::vector<std::string>{"CORE_INIT_SUCCESS", "ROOM_START_SUCCESS", "ROOM_STOP_SUCCESS"}));
  // Index 1 is ROOM_START_SUCCESS in the list just compared.
  const Calls core_events = Only(calls, Kind::kCore, kCore);
  rapidjson::Document start;
  start.Parse(core_events[1].text.c_str());
  ASSERT_TRUE(start.IsObject());
  EXPECT_STREQ(start["room"].GetString(), "lesson \"42\"");
  // IndexOf cannot find the first frame, because the text of a video call is a user id and not
  // JSON with a type, so the search goes by kind.
  EXPECT_LT(IndexOf(calls, Kind::kCore, "ROOM_START_SUCCESS"),
            static_cast<size_t>(std::find_if(calls.begin(), calls.end(),
                                             [](const Call& c) { return c.kind == Kind::kVideo; }) -
                                calls.begin()));
  // The stop event is the last call of any kind, so no frame, log or network call may follow it.
  EXPECT_EQ(IndexOf(calls, Kind::kCore, "ROOM_STOP_SUCCESS"), calls.size() - 1);

  const Calls network = Only(calls, Kind::kNetwork, kCore);
  // Only the first and the last state are fixed; other network reports may lie between them.
  ASSERT_GE(network.size(), 2u);
  EXPECT_EQ(network.front().code, VINTREL_NETWORK_CONNECTED);
  EXPECT_EQ(network.back().code, VINTREL_NETWORK_DISCONNECTED);
  EXPECT_EQ(TypeOf(network.back().text), "NETWORK_DISCONNECTED");

  const Calls devices = Only(calls, Kind::kDevice, kCore);
  ASSERT_EQ(devices.size(), 3u);
  // The three device codes are consecutive, starting with the camera, and the reports must come in
  // that order.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(devices[i].code, VINTREL_DEVICE_CAMERA + i);
    EXPECT_EQ(TypeOf(devices[i].text), "DEVICE_STATE");
  }

  std::vector<std::string> messages;
  for (const Call& call : Only(calls, Kind::kLog, kCore)) {
    messages.push_back(LogMessage(call.text));
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(messages.back().rfind("[info]:", 0), 0u) << call.text;
    EXPECT_EQ(call.code, VINTREL_LOG_INFO);
  }
  EXPECT_NE(std::find(messages.begin(), messages.end(), "[info]:qv_fp|first_video_frame"),
            messages.end());
}

TEST_P(MediaTest, SignalMessagesComeBackUnchangedAndInOrder) {
  constexpr int kCore = 9;
  // The texts would reveal cutting, double escaping, re-encoding or a length limit: an empty one,
  // JSON with its own escapes, quotes and a tab, multi-byte UTF-8, and 65536 bytes.
  const std::vector<std::string> messages = {
      "",
      "offer",
      R"({"cmd":"answer","sdp":"v=0\r\n"})",
      "quote \" backslash \\ tab \t",
      "\xE5\xA4\x9A\xE5\xAD\x97\xE8\x8A\x82 \xE2\x9C\x93",
      std::string(64 * 1024, 'x'),
  };
  StartCore(kCore, false);

  // Outside a room the echo comes back during the call, on the caller's thread.
  for (const std::string& message : messages) {
    ASSERT_EQ(library_.sendSignalMessage(kCore, S(message)), VINTREL_OK);
    // There is no wait here, because the echo must be recorded before sendSignalMessage returns.
    // It must also be the newest call of any kind.
    const Calls calls = Recorder::Get().Snapshot();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, Kind::kSignal);
    EXPECT_EQ(calls.back().text, message);
    EXPECT_EQ(calls.back().code, 0);
    EXPECT_EQ(calls.back().thread, std::this_thread::get_id());
  }

  // In a room it comes from the room's thread, in the order sent.
  Recorder::Get().Clear();
  // The record was cleared first; otherwise the six echoes from the loop above would be counted
  // with these.
  ASSERT_EQ(library_.startRoom(kCore, S("room")), VINTREL_OK);
  for (const std::string& message : messages)
    ASSERT_EQ(library_.sendSignalMessage(kCore, S(message)), VINTREL_OK);
  // Nothing waits for the echoes, so stopRoom must have delivered the queued messages by the time
  // it returns.
  ASSERT_EQ(library_.stopRoom(kCore), VINTREL_OK);
  const Calls calls = Recorder::Get().Snapshot();
  const Calls echoes = Only(calls, Kind::kSignal, kCore);
  ASSERT_EQ(echoes.size(), messages.size());
  // After the clear, the first core event belongs to the room, and its thread serves as the
  // reference.
  const std::thread::id room_thread = Only(calls, Kind::kCore, kCore).front().thread;
  EXPECT_NE(room_thread, std::this_thread::get_id());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(echoes[i].text, messages[i]);
    EXPECT_EQ(echoes[i].thread, room_thread);
  }
}

TEST_P(MediaTest, CameraAndMicrophoneSwitchTheirStreams) {
  constexpr int kCore = 2;
  StartCore(kCore, true);
  // Two frames prove that the camera stream runs before it is switched off.
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, 2));

  ASSERT_EQ(library_.setCameraCtrl(kCore, S(R"({"enable":false})")), VINTREL_OK);
  Calls calls = Recorder::Get().Snapshot();
  // Starting a room reports devices too, so only the newest report belongs to this switch.
  const Calls devices = Only(calls, Kind::kDevice, kCore);
  EXPECT_EQ(devices.back().code, VINTREL_DEVICE_CAMERA);
  EXPECT_EQ(devices.back().text, R"({"type":"DEVICE_STATE","device":"camera","enable":false})");
  // At most the frame being made while the switch turned can still come.
  size_t frames = CountOf(calls, Kind::kVideo, kCore);
  // Audio acts as the clock: while 15 more chunks arrive, a camera that was still on would have
  // sent several frames.
  ASSERT_TRUE(WaitForCalls(Kind::kAudio, kCore, CountOf(calls, Kind::kAudio, kCore) + 15));
  EXPECT_LE(CountOf(Recorder::Get().Snapshot(), Kind::kVideo, kCore), frames + 1);

  ASSERT_EQ(library_.setCameraCtrl(kCore, S(R"({"enable":true})")), VINTREL_OK);
  // Counted again after switching on, since one late frame may have come since the first count.
  frames = CountOf(Recorder::Get().Snapshot(), Kind::kVideo, kCore);
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, frames + 3));

  ASSERT_EQ(library_.setMicphoneCtrl(kCore, S(R"({"enable":false})")), VINTREL_OK);
  calls = Recorder::Get().Snapshot();
  const size_t chunks = CountOf(calls, Kind::kAudio, kCore);
  // The roles are swapped: video is now the clock that shows the audio has stopped.
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, CountOf(calls, Kind::kVideo, kCore) + 5));
  EXPECT_LE(CountOf(Recorder::Get().Snapshot(), Kind::kAudio, kCore), chunks + 1);

  ASSERT_EQ(library_.setSpeakerCtrl(kCore, S(R"({"enable":false,"device":"default"})")),
            VINTREL_OK);
  EXPECT_EQ(Only(Recorder::Get().Snapshot(), Kind::kDevice, kCore).back().code,
            VINTREL_DEVICE_SPEAKER);
}

TEST_P(MediaTest, LogLinesBelowTheCoresLevelAreDropped) {
  constexpr int kCore = 4;
  StartCore(kCore, false);
  ASSERT_EQ(library_.setLogLevel(kCore, VINTREL_LOG_ERROR), VINTREL_OK);
  // Cleared after the level is set, so that info lines from starting the core do not count.
  Recorder::Get().Clear();
  ASSERT_EQ(library_.startRoom(kCore, S("room")), VINTREL_OK);
  // A room logs info lines such as the one for its first frame, so running it this far gives the
  // level something to drop.
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, 2));
  // The refused second start logs the single error expected below and leaves the running room
  // usable, as the stop after it succeeds.
  EXPECT_EQ(library_.startRoom(kCore, S("room")), VINTREL_ERR_STATE);
  ASSERT_EQ(library_.stopRoom(kCore), VINTREL_OK);
  Calls logs = Only(Recorder::Get().Snapshot(), Kind::kLog, kCore);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].code, VINTREL_LOG_ERROR);
  EXPECT_EQ(LogMessage(logs[0].text), "[error]:startRoom: core 4 is already in a room");

  ASSERT_EQ(library_.setLogLevel(kCore, VINTREL_LOG_NONE), VINTREL_OK);
  EXPECT_EQ(library_.stopRoom(kCore), VINTREL_ERR_STATE);
  // The record was not cleared, so the 1 is the earlier error line; the failed stopRoom added
  // nothing.
  EXPECT_EQ(Only(Recorder::Get().Snapshot(), Kind::kLog, kCore).size(), 1u);
}

// Only the variant with face detection takes a face vendor, and then tags the
// room's first frame with it.
TEST_P(MediaTest, FaceVendorIsReportedWithTheFirstFrame) {
  constexpr int kCore = 6;
  // A variant without face detection has a null function pointer here, and the test then expects
  // no tag at all.
  const bool face_detect = library_.setFaceConfig != nullptr;
  if (face_detect) {
    ASSERT_EQ(library_.setFaceConfig(
                  S(R"({"vendor": "ven\"dor", "sticker_cache_path":"/d/download/stickers/"})")),
              VINTREL_OK);
  }
  StartCore(kCore, true);
  // Waiting for a second frame lets a tag that is wrongly repeated for each frame show up in the
  // count.
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, 2));
  ASSERT_EQ(library_.stopRoom(kCore), VINTREL_OK);

  std::vector<std::string> faces;
  for (const Call& call : Only(Recorder::Get().Snapshot(), Kind::kLog, kCore)) {
    const std::string message = LogMessage(call.text);
    const std::string tag = "[info]:face_detect|";
    if (message.rfind(tag, 0) == 0)
      faces.push_back(message.substr(tag.size()));
  }
  ASSERT_EQ(faces.size(), face_detect ? 1u : 0u);
  if (!face_detect)
    return;
  // What follows the tag is JSON inside the JSON of the log line, so it is parsed a second time.
  // The quote in the vendor name must survive both layers.
  rapidjson::Document data;
  data.Parse(faces[0].c_str());
  ASSERT_TRUE(data.IsObject()) << faces[0];
  EXPECT_STREQ(data["vendor"].GetString(), "ven\"dor");
  EXPECT_EQ(data["faces"].GetInt(), 1);
}

// Parameterised tests run only through an instantiation; without this line none of the tests above
// would run.
VINTREL_INSTANTIATE_VARIANTS(MediaTest);

}  // namespace
}  // namespace vintrel_test
