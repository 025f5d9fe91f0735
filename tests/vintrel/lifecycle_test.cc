/*
 * Tests how cores begin, run and end, for each variant of the library. The fixture registers
 * callbacks that put what the library delivers into the shared Recorder; tests wait there for
 * frames or signals, act, then compare snapshots. Much rests on one rule: when destroyCore
 * returns, the core's last event is already recorded and nothing follows it. Callbacks that need
 * more than recording are plain functions, so they talk to their test through globals that each
 * run sets again.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vintrel/core_fixture.h"

namespace vintrel_test {
namespace {

using LifecycleTest = CoreTest;

// The text is compared exactly, so a change in spacing or an added member would make this false.
bool IsDestroyEvent(const Call& call, int core) {
  return call.kind == Kind::kCore && call.core == core && call.code == 0 &&
         call.text == R"({"type":"CORE_DESTROY_SUCCESS"})";
}

// Nothing more arrives once a core is gone: waits a while and compares.
void ExpectNoMoreCalls(size_t count) {
  std::this_thread::sleep_for(kQuietPeriod);
  // Counts calls of every core and kind, so use it only when no other core is still delivering.
  EXPECT_EQ(Recorder::Get().Snapshot().size(), count);
}

TEST_P(LifecycleTest, DestroyEndsWithItsEventAndSilencesTheCore) {
  for (const bool in_room : {true, false}) {
    SCOPED_TRACE(in_room ? "in a room" : "outside a room");
    constexpr int kCore = 3;
    Recorder::Get().Clear();
    StartCore(kCore, in_room);
    if (in_room) {
      // Three frames prove that the room is really delivering before it is destroyed.
      ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, 3));
    }

    // The snapshot is taken right after the return, without waiting, so the destroy event must
    // have been delivered before destroyCore came back.
    ASSERT_EQ(library_.destroyCore(kCore), VINTREL_OK);
    const Calls calls = Recorder::Get().Snapshot();
    EXPECT_TRUE(IsDestroyEvent(calls.back(), kCore)) << calls.back().text;
    if (in_room) {
      // Destroying a core in a room stops the room first; with the destroy event last, the room's
      // stop event is the one just before it.
      EXPECT_EQ(TypeOf(calls[calls.size() - 2].text), "ROOM_STOP_SUCCESS");
    }
    ExpectNoMoreCalls(calls.size());

    EXPECT_EQ(library_.destroyCore(kCore), VINTREL_ERR_NO_CORE);
    EXPECT_EQ(library_.startRoom(kCore, S("room")), VINTREL_ERR_NO_CORE);
    // The id is free again, and its callbacks went with the old core.
    EXPECT_EQ(library_.initCore(kCore, 1, S("{}")), VINTREL_OK);
    EXPECT_EQ(library_.destroyCore(kCore), VINTREL_OK);
    // A callback that outlived the old core would have recorded at least the second destroy event
    // here.
    EXPECT_EQ(Recorder::Get().Snapshot().size(), calls.size());
  }
}

// A negative and a large id show that ids are free numbers and not small indexes.
TEST_P(LifecycleTest, TwoCoresRunSideBySide) {
  constexpr int kFirst = -7;
  constexpr int kSecond = 123456;
  StartCore(kFirst, true);
  StartCore(kSecond, true);
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kFirst, 5));
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kSecond, 5));

  ASSERT_EQ(library_.destroyCore(kFirst), VINTREL_OK);
  // Counted once destroyCore has returned; the same count at the end of the test shows that the
  // first core stayed silent while the second went on.
  const size_t first_calls = [] {
    const Calls calls = Recorder::Get().Snapshot();
    size_t count = 0;
    for (const Call& call : calls)
      count += call.core == kFirst;
    return count;
  }();
  const size_t second_frames = CountOf(Recorder::Get().Snapshot(), Kind::kVideo, kSecond);
  // Five frames beyond those already seen show that the second core survives the end of the first.
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kSecond, second_frames + 5));
  // Ends the second core's frames before the snapshot that is checked below.
  ASSERT_EQ(library_.stopRoom(kSecond), VINTREL_OK);

  const Calls calls = Recorder::Get().Snapshot();
  const Calls first = Only(calls, Kind::kVideo, kFirst);
  const Calls second = Only(calls, Kind::kVideo, kSecond);
  // Each core delivers its frames on a thread of its own; the loop below checks that it stays on
  // that one thread.
  EXPECT_NE(first.front().thread, second.front().thread);
  for (const Calls* frames : {&first, &second}) {
    for (size_t i = 0; i < frames->size(); ++i) {
      // Sequence numbers start at 0 and rise by one, so the third frame carries 2; a lost,
      // repeated or reordered frame breaks the match.
      EXPECT_EQ((*frames)[i].sequence, static_cast<int>(i));
      EXPECT_TRUE((*frames)[i].frame_intact);
      EXPECT_EQ((*frames)[i].thread, frames->front().thread);
    }
  }
  size_t first_now = 0;
  for (const Call& call : calls)
    first_now += call.core == kFirst;
  EXPECT_EQ(first_now, first_calls);
}

TEST_P(LifecycleTest, DestroyAllEndsEveryCore) {
  StartCore(1, true);
  StartCore(2, false);
  RegisterAll(library_, 3);  // a record that never saw initCore
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, 1, 2));

  ASSERT_EQ(library_.destroyAll(), VINTREL_OK);
  const Calls calls = Recorder::Get().Snapshot();
  // Indexed by core id, so element 0 stays unused.
  size_t destroyed[4] = {};
  for (const Call& call : calls) {
    for (int core = 1; core <= 3; ++core)
      destroyed[core] += IsDestroyEvent(call, core);
  }
  EXPECT_EQ(destroyed[1], 1u);
  EXPECT_EQ(destroyed[2], 1u);
  // Core 3 has callbacks but was never initialised, so it has no end to announce.
  EXPECT_EQ(destroyed[3], 0u);
  ExpectNoMoreCalls(calls.size());
  EXPECT_EQ(library_.startRoom(1, S("room")), VINTREL_ERR_NO_CORE);
  EXPECT_EQ(library_.sendSignalMessage(3, S("x")), VINTREL_ERR_NO_CORE);
  EXPECT_EQ(Recorder::Get().Snapshot().size(), calls.size());
}

// Each case breaks one rule on a fresh core and checks the returned code, and whether core 3's log
// callback got an error. The calls that succeed must log none. Neither must destroyCore(99), which
// names another core, nor setCloudConfig, which takes no core id.
TEST_P(LifecycleTest, BadCallsAnswerTheirErrorAndLogIt) {
  constexpr int kCore = 3;
  // One and a half bytes for each pixel: 640 * 360 * 3 / 2 = 345600. The case of odd size passes 3
  // bytes for 1 by 2 pixels, which fits the same formula, so the odd width is what gets refused.
  // The string is static so that the lambdas can use it without a capture.
  static const std::string frame(640 * 360 * 3 / 2, '\0');
  using Api = const Library&;
  struct Case {
    const char* name;
    bool initialised;
    bool in_room;
    // Takes the library as an argument, so the table holds no reference to the fixture.
    std::function<int(Api)> call;
    int expected;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"startRoom before initCore", false, false,
       [](Api l) { return l.startRoom(kCore, S("room")); }, VINTREL_ERR_NO_CORE, true},
      {"startRoom twice", true, true, [](Api l) { return l.startRoom(kCore, S("room")); },
       VINTREL_ERR_STATE, true},
      {"startRoom without a text", true, false, [](Api l) { return l.startRoom(kCore, nullptr); },
       VINTREL_ERR_INVALID_ARG, true},
      {"stopRoom outside a room", true, false, [](Api l) { return l.stopRoom(kCore); },
       VINTREL_ERR_STATE, true},
      {"initCore twice", true, false, [](Api l) { return l.initCore(kCore, 1, S("{}")); },
       VINTREL_ERR_EXISTS, true},
      {"initCore without a text", false, false, [](Api l) { return l.initCore(kCore, 1, nullptr); },
       VINTREL_ERR_INVALID_ARG, true},
      {"signal without a text", true, false,
       [](Api l) { return l.sendSignalMessage(kCore, nullptr); }, VINTREL_ERR_INVALID_ARG, true},
      {"signal before initCore", false, false,
       [](Api l) { return l.sendSignalMessage(kCore, S("x")); }, VINTREL_ERR_NO_CORE, true},
      {"camera control that is no JSON", true, false,
       [](Api l) { return l.setCameraCtrl(kCore, S("on")); }, VINTREL_ERR_INVALID_ARG, true},
      {"camera control without a boolean", true, false,
       [](Api l) { return l.setCameraCtrl(kCore, S(R"({"enable":1})")); }, VINTREL_ERR_INVALID_ARG,
       true},
      {"speaker control without a text", true, false,
       [](Api l) { return l.setSpeakerCtrl(kCore, nullptr); }, VINTREL_ERR_INVALID_ARG, true},
      {"microphone control before initCore", false, false,
       [](Api l) { return l.setMicphoneCtrl(kCore, S(R"({"enable":true})")); }, VINTREL_ERR_NO_CORE,
       true},
      {"log level above none", true, false, [](Api l) { return l.setLogLevel(kCore, 5); },
       VINTREL_ERR_INVALID_ARG, true},
      {"log level below debug", true, false, [](Api l) { return l.setLogLevel(kCore, -1); },
       VINTREL_ERR_INVALID_ARG, true},
      {"video of the wrong size", true, true,
       [](Api l) { return l.sendVideoData(kCore, S(frame), 100, 640, 360); },
       VINTREL_ERR_INVALID_ARG, true},
      {"video of an odd size", true, true,
       [](Api l) { return l.sendVideoData(kCore, S(frame), 3, 1, 2); }, VINTREL_ERR_INVALID_ARG,
       true},
      {"video in a room", true, true,
       [](Api l) { return l.sendVideoData(kCore, S(frame), frame.size(), 640, 360); }, VINTREL_OK,
       false},
      {"audio of half a sample", true, true,
       [](Api l) { return l.sendAudioData(kCore, S(frame), 3); }, VINTREL_ERR_INVALID_ARG, true},
      {"audio outside a room", true, false,
       [](Api l) { return l.sendAudioData(kCore, S(frame), 4); }, VINTREL_ERR_STATE, true},
      {"audio in a room", true, true, [](Api l) { return l.sendAudioData(kCore, S(frame), 640); },
       VINTREL_OK, false},
      {"destroyCore of an unknown core", false, false, [](Api l) { return l.destroyCore(99); },
       VINTREL_ERR_NO_CORE, false},
      {"cloud config that is no object", true, false,
       [](Api l) { return l.setCloudConfig(S("[1]")); }, VINTREL_ERR_INVALID_ARG, false},
      {"cloud config without a text", true, false, [](Api l) { return l.setCloudConfig(nullptr); },
       VINTREL_ERR_INVALID_ARG, false},
      {"cloud config", true, false, [](Api l) { return l.setCloudConfig(S(R"({"a":1})")); },
       VINTREL_OK, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The order matters: destroyAll may itself record events, so the recorder is cleared after it,
    // and the callbacks are registered again because they went with the old core.
    library_.destroyAll();
    Recorder::Get().Clear();
    // Done even when the case skips initCore, since errors before initCore are expected in the log
    // too.
    RegisterAll(library_, kCore);
    if (test.initialised) {
      ASSERT_EQ(library_.initCore(kCore, 1, S("{}")), VINTREL_OK);
    }
    if (test.in_room) {
      ASSERT_EQ(library_.startRoom(kCore, S("room")), VINTREL_OK);
    }
    EXPECT_EQ(test.call(library_), test.expected);
    bool logged = false;
    // Only entries of error level count; other log lines don't affect the result.
    for (const Call& call : Only(Recorder::Get().Snapshot(), Kind::kLog, kCore))
      logged |= call.code == VINTREL_LOG_ERROR;
    EXPECT_EQ(logged, test.logged);
  }
}

// A callback that calls the library back: lifecycle calls would wait for the
// callback itself, so they are refused; other calls go through.
const Library* g_library = nullptr;
// Lets only the first frame call back into the library; later frames are just recorded.
std::atomic<bool> g_reentered{false};
// Guards g_results, which is written on the library's video thread and read by the test.
std::mutex g_results_mutex;
std::vector<int> g_results;

// Records the frame first, so that frame counts stay right, then tries the calls that are refused
// inside a callback and one that is allowed.
void ReenteringVideo(int core,
                     const signed char* user,
                     const signed char* format,
                     signed char* data,
                     unsigned int length,
                     int width,
                     int height,
                     int sequence) {
  RecordVideo(core, user, format, data, length, width, height, sequence);
  if (g_reentered.exchange(true))
    return;
  // A braced list is evaluated from left to right, so the results stand in the order of the calls.
  // initCore is given another id to show that even a different core can't be started from here.
  std::vector<int> results = {
      g_library->destroyCore(core),
      g_library->stopRoom(core),
      g_library->startRoom(core, S("again")),
      g_library->initCore(core + 1, 0, S("{}")),
      g_library->destroyAll(),
      g_library->sendSignalMessage(core, S("from a callback")),
  };
  std::lock_guard<std::mutex> lock(g_results_mutex);
  g_results = results;
}

TEST_P(LifecycleTest, CallbacksMayCallBackButNotEndTheirCore) {
  constexpr int kCore = 8;
  // Must be set before startRoom, because the first frame already uses it.
  g_library = &library_;
  g_reentered = false;
  RegisterAll(library_, kCore);
  // Has to follow RegisterAll, which would otherwise put the plain recording callback back in this
  // place.
  library_.registerVideoDataCallBack(kCore, ReenteringVideo);
  ASSERT_EQ(library_.initCore(kCore, 1, S("{}")), VINTREL_OK);
  ASSERT_EQ(library_.startRoom(kCore, S("room")), VINTREL_OK);
  ASSERT_TRUE(WaitForCalls(Kind::kSignal, kCore, 1));
  {
    std::lock_guard<std::mutex> lock(g_results_mutex);
    EXPECT_EQ(g_results,
              (std::vector<int>{VINTREL_ERR_REENTRANT, VINTREL_ERR_REENTRANT, VINTREL_ERR_REENTRANT,
                                VINTREL_ERR_REENTRANT, VINTREL_ERR_REENTRANT, VINTREL_OK}));
  }
  EXPECT_EQ(Only(Recorder::Get().Snapshot(), Kind::kSignal, kCore).front().text, "from a callback");
  // The refused calls must leave the core unharmed: frames keep coming, and destroyCore works once
  // it is called from outside a callback.
  const size_t frames = CountOf(Recorder::Get().Snapshot(), Kind::kVideo, kCore);
  EXPECT_TRUE(WaitForCalls(Kind::kVideo, kCore, frames + 2));
  EXPECT_EQ(library_.destroyCore(kCore), VINTREL_OK);
}

// A signal callback that holds its caller until the test lets it go.
std::mutex g_hold_mutex;
// Serves both directions: the callback announces g_holding and the test announces g_released. Each
// side therefore waits with a condition of its own.
std::condition_variable g_hold_changed;
bool g_holding = false;
bool g_released = false;

// The wait gives up the mutex, so the test can take it to set g_released. The signal is recorded
// only after the release, which makes its place in the recording show when the callback finished.
void HoldingSignal(int core, int code, const signed char* text) {
  std::unique_lock<std::mutex> lock(g_hold_mutex);
  g_holding = true;
  g_hold_changed.notify_all();
  g_hold_changed.wait(lock, [] { return g_released; });
  lock.unlock();
  RecordSignal(core, code, text);
}

TEST_P(LifecycleTest, DestroyWaitsForACallbackInProgress) {
  constexpr int kCore = 12;
  {
    // The test runs once for each variant, so flags left by the previous run must be reset.
    std::lock_guard<std::mutex> lock(g_hold_mutex);
    g_holding = false;
    g_released = false;
  }
  StartCore(kCore, false);
  library_.registerSignalCommonCallBack(kCore, HoldingSignal);
  // The callback runs inside sendSignalMessage and blocks it, so the call needs a thread of its
  // own.
  std::thread sender([&] { EXPECT_EQ(library_.sendSignalMessage(kCore, S("held")), VINTREL_OK); });
  {
    std::unique_lock<std::mutex> lock(g_hold_mutex);
    // The destroy may start only once the callback is running; otherwise it could win the race and
    // the send would find no core.
    ASSERT_TRUE(g_hold_changed.wait_for(lock, std::chrono::seconds(10), [] { return g_holding; }));
  }
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    EXPECT_EQ(library_.destroyCore(kCore), VINTREL_OK);
    // Set after destroyCore has returned, so it stays false while the call is waiting.
    destroyed = true;
  });
  std::this_thread::sleep_for(kQuietPeriod);
  // The callback is still held after the quiet period, so destroyCore must not have come back.
  EXPECT_FALSE(destroyed);
  {
    std::lock_guard<std::mutex> lock(g_hold_mutex);
    g_released = true;
    g_hold_changed.notify_all();
  }
  sender.join();
  destroyer.join();
  const Calls calls = Recorder::Get().Snapshot();
  ASSERT_GE(calls.size(), 2u);
  // The held signal comes before the destroy event, so the core's end was announced only after the
  // callback was done.
  EXPECT_EQ(calls[calls.size() - 2].text, "held");
  EXPECT_TRUE(IsDestroyEvent(calls.back(), kCore));
}

// Calls racing a destroy from other threads either land before it or are
// told the core is gone; nothing is delivered after destroy returns.
TEST_P(LifecycleTest, CallsFromOtherThreadsDuringDestroy) {
  constexpr int kCore = 11;
  constexpr int kThreads = 4;
  StartCore(kCore, true);
  std::atomic<bool> stop{false};
  // Counted in the threads and checked once at the end. VINTREL_OK and VINTREL_ERR_NO_CORE are
  // both expected, depending on which side of the destroy a call lands.
  std::atomic<int> unexpected{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!stop) {
        // Threads 0 and 2 send signals while 1 and 3 switch the speaker, so two different entry
        // points race the destroy.
        const int result = i % 2 == 0 ? library_.sendSignalMessage(kCore, S("ping"))
                                      : library_.setSpeakerCtrl(kCore, S(R"({"enable":true})"));
        if (result != VINTREL_OK && result != VINTREL_ERR_NO_CORE)
          ++unexpected;
      }
    });
  }
  // Fifty signals show that the senders are well under way before the destroy begins.
  ASSERT_TRUE(WaitForCalls(Kind::kSignal, kCore, 50));
  ASSERT_TRUE(WaitForCalls(Kind::kVideo, kCore, 2));
  ASSERT_EQ(library_.destroyCore(kCore), VINTREL_OK);
  const Calls calls = Recorder::Get().Snapshot();
  EXPECT_TRUE(IsDestroyEvent(calls.back(), kCore));
  // The threads go on calling during this pause, so the destroyed core is really being addressed
  // while it must stay silent.
  std::this_thread::sleep_for(kQuietPeriod);
  stop = true;
  for (std::thread& thread : threads)
    thread.join();
  // The late calls were answered with an error but recorded nothing, not even a log line, because
  // the callbacks are gone with the core.
  EXPECT_EQ(Recorder::Get().Snapshot().size(), calls.size());
  EXPECT_EQ(unexpected, 0);
}

// Runs every test above once for each variant, with OneToOne or International at the end of its
// name.
VINTREL_INSTANTIATE_VARIANTS(LifecycleTest);

}  // namespace
}  // namespace vintrel_test
