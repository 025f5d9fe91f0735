/*
 * Runs several threads that call the relay's C callbacks at once while the test thread runs the
 * page's tasks. Each thread serves one core and sends a frame, overwrites its buffer and sends a
 * signal. The page checks each frame's bytes and keeps one list per core, which shows the order
 * across both kinds of callback.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "src/common/media/vintrel_callback.h"
#include "tests/media/relay_fixture.h"

namespace media_test {
namespace {

constexpr int kThreads = 4;
constexpr int kFramesPerThread = 60;
constexpr int kFrameBytes = 2048;
constexpr int kFirstCore = 21;

// The page script computes the same value as (core * 7 + seq) & 255, so both must change together.
// Core 21 starts at 147; the last frame of core 24 has 168 + 59 = 227, which still fits a byte.
unsigned char FrameByte(int core, int sequence) {
  return static_cast<unsigned char>(core * 7 + sequence);
}

// What a library thread does: a fresh frame per call, overwritten once the
// callback returns, with a signal after each frame.
void DeliverFrames(int core) {
  std::vector<signed char> frame(kFrameBytes);
  for (int sequence = 0; sequence < kFramesPerThread; ++sequence) {
    frame.assign(kFrameBytes, static_cast<signed char>(FrameByte(core, sequence)));
    videoDataCallback(core, S("user"), S("I420"), frame.data(), kFrameBytes, 0, 0, sequence);
    // Overwritten before the signal, so a relay that kept the pointer would hand these bytes to
    // the page.
    frame.assign(kFrameBytes, static_cast<signed char>(0xDD));
    appSignalCommonCallback(core, sequence, S("after"));
  }
}

TEST_F(RelayTest, FramesFromSeveralThreadsArriveIntactAndInEachThreadsOrder) {
  // A frame with wrong content counts once in `bad`, since the loop stops at its first wrong byte.
  Run(R"(
    var order = {}, bad = 0, total = 0;
    function fileThreaded(core) {
      order[core] = [];
      Vintrel.initCore(core, 1, "{}");
      Vintrel.registerVideoDataCallBack(core, function(u, f, frame, length, a, b, seq) {
        var bytes = new Uint8Array(frame), want = (core * 7 + seq) & 255;
        if (bytes.length !== length) bad++;
        for (var i = 0; i < bytes.length; i++) {
          if (bytes[i] !== want) { bad++; break; }
        }
        order[core].push('v' + seq);
        total++;
      });
      Vintrel.registerSignalCommonCallBack(core, function(code, text) {
        order[core].push('s' + code);
        total++;
      });
    })");
  // All cores are filed and their queued tasks run before the first thread starts.
  for (int i = 0; i < kThreads; ++i)
    Run("fileThreaded(" + std::to_string(kFirstCore + i) + ");");
  host_.RunPendingTasks();

  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back(DeliverFrames, kFirstCore + i);
  // 4 threads x 60 frames x 2 callbacks make 480 events.
  const bool all_arrived =
      RunUntilTrue("total == " + std::to_string(kThreads * kFramesPerThread * 2));
  // Joined before the ASSERT, which would return early: destroying a joinable std::thread ends the
  // process.
  for (std::thread& thread : threads)
    thread.join();
  ASSERT_TRUE(all_arrived);

  EXPECT_EQ(Json("bad"), "0");
  // Builds ["v0","s0","v1","s1",...], with each signal right after its own frame.
  std::string expected = "[";
  for (int sequence = 0; sequence < kFramesPerThread; ++sequence)
    expected += (sequence ? ",\"v" : "\"v") + std::to_string(sequence) + "\",\"s" +
                std::to_string(sequence) + "\"";
  expected += "]";
  for (int i = 0; i < kThreads; ++i)
    EXPECT_EQ(Json("order[" + std::to_string(kFirstCore + i) + "]"), expected) << kFirstCore + i;
}

}  // namespace
}  // namespace media_test
