// 1280x720 I420 frames delivered from a library thread to a page function as
// ArrayBuffers, against the engine alone making the same ArrayBuffers from
// hot bytes on the renderer thread (goal: the relay at least 0.85 of it in
// the same run) and against the bound of copying the same bytes twice with
// memcpy (goal: at least 0.5, and at least 200 frames a second).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/support/goal.h"
#include "include/cef_v8.h"
#include "platform/cef/standalone/standalone_host.h"
#include "src/common/media/vintrel_callback.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 3 / 2;
constexpr int kFrames = 600;
// Frames posted but not yet seen by the page, as a capture pipeline allows.
constexpr int kInFlight = 8;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

std::atomic<int> g_delivered{0};
std::atomic<size_t> g_bytes_seen{0};
// Frames whose first and last bytes were not their sequence number's.
std::atomic<int> g_wrong{0};
// Keeps the copies of the bound from being optimised away.
volatile char g_sink;

// The page's way to say a frame arrived, and whether it held its own bytes.
class Counter : public CefV8Handler {
 public:
  bool Execute(const CefString&,
               CefRefPtr<CefV8Value>,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>&,
               CefString&) override {
    g_bytes_seen += static_cast<size_t>(arguments.at(0)->GetIntValue());
    if (!arguments.at(1)->GetBoolValue())
      ++g_wrong;
    ++g_delivered;
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(Counter);
};

// Each frame's first and last bytes tell its sequence number.
template <typename Byte>
void Mark(Byte* frame, int sequence) {
  frame[0] = static_cast<Byte>(sequence & 0x7f);
  frame[kFrameBytes - 1] = static_cast<Byte>(sequence & 0x7f);
}

void Produce(int core) {
  std::vector<signed char> frame(kFrameBytes, 0x40);
  const signed char* user = reinterpret_cast<const signed char*>("bench");
  const signed char* format = reinterpret_cast<const signed char*>("I420");
  for (int sequence = 0; sequence < kFrames; ++sequence) {
    while (sequence - g_delivered.load() >= kInFlight)
      std::this_thread::yield();
    Mark(frame.data(), sequence);
    videoDataCallback(core, user, format, frame.data(), kFrameBytes, kWidth, kHeight, sequence);
  }
}

// Frames a second through the relay, or 0 when not all arrived.
double RelayRate(cef_standalone::StandaloneHost& host) {
  g_delivered = 0;
  g_bytes_seen = 0;
  g_wrong = 0;
  const auto start = Clock::now();
  std::thread library(Produce, 1);
  const bool done =
      host.RunUntil([] { return g_delivered.load() == kFrames; }, std::chrono::seconds(120));
  library.join();
  const std::chrono::duration<double> seconds = Clock::now() - start;
  if (!done || g_bytes_seen != kFrames * kFrameBytes || g_wrong != 0)
    return 0;
  return kFrames / seconds.count();
}

// Frames a second when each frame's bytes are just copied twice.
double MemcpyBound() {
  std::vector<char> source(kFrameBytes, 0x40);
  std::vector<char> heap(kFrameBytes);
  std::vector<char> page(kFrameBytes);
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    source[i % kFrameBytes] = static_cast<char>(i);
    std::memcpy(heap.data(), source.data(), kFrameBytes);
    std::memcpy(page.data(), heap.data(), kFrameBytes);
  }
  const std::chrono::duration<double> seconds = Clock::now() - start;
  g_sink = page[kFrames % kFrameBytes];
  return kFrames / seconds.count();
}

// Frames a second when the renderer thread only turns hot bytes into page
// array buffers and hands each to the page: the engine's own floor, without
// the relay's copy or task.
double EngineRate(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> page) {
  std::vector<char> source(kFrameBytes, 0x40);
  g_delivered = 0;
  g_wrong = 0;
  context->Enter();
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    Mark(source.data(), i);
    page->ExecuteFunction(
        nullptr,
        {CefV8Value::CreateString("bench"), CefV8Value::CreateString("I420"),
         CefV8Value::CreateArrayBufferFromBuffer(source.data(), kFrameBytes),
         CefV8Value::CreateInt(static_cast<int>(kFrameBytes)), CefV8Value::CreateInt(kWidth),
         CefV8Value::CreateInt(kHeight), CefV8Value::CreateInt(i)});
  }
  const std::chrono::duration<double> seconds = Clock::now() - start;
  context->Exit();
  return g_delivered == kFrames && g_wrong == 0 ? kFrames / seconds.count() : 0;
}

}  // namespace

int main() {
  cef_standalone::StandaloneHost host;
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  CefRefPtr<CefV8Context> context = host.LoadDocument(frame);
  context->Enter();
  context->GetGlobal()->SetValue("arrived", CefV8Value::CreateFunction("arrived", new Counter()),
                                 V8_PROPERTY_ATTRIBUTE_NONE);
  context->Exit();
  VintrelCallback& record = g_mapCoreId2Callback[1];
  record.context = context;
  record.video_data = host.Eval(
      frame,
      "(function(user, format, frame, length, width, height, sequence) {"
      "  var bytes = new Uint8Array(frame), mark = sequence & 0x7f;"
      "  arrived(frame.byteLength, bytes[0] === mark && bytes[bytes.length - 1] === mark);"
      "})");

  double relay = 0;
  double bound = 0;
  double engine = 0;
  for (int round = 0; round < kRounds; ++round) {
    relay = std::max(relay, RelayRate(host));
    bound = std::max(bound, MemcpyBound());
    engine = std::max(engine, EngineRate(context, record.video_data));
  }
  g_mapCoreId2Callback.clear();
  if (relay == 0 || engine == 0) {
    std::fprintf(stderr, "frames were lost or wrong\n");
    return 1;
  }
  std::printf("relay: %.0f frames/s of %dx%d I420\n", relay, kWidth, kHeight);
  std::printf("engine alone (no relay): %.0f frames/s\n", engine);
  const double to_engine = relay / engine;
  std::printf("relay / engine alone: %.2f (goal >= 0.85) %s\n", to_engine,
              bench::Verdict(to_engine >= 0.85));
  std::printf("memcpy twice: %.0f frames/s\n", bound);
  const double ratio = relay / bound;
  std::printf("relay / memcpy twice: %.2f (goal >= 0.5, and >= 200 frames/s) %s\n", ratio,
              bench::Verdict(ratio >= 0.5 && relay >= 200));
  return 0;
}
