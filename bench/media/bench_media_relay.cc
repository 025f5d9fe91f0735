// 1280x720 I420 frames delivered from a library thread to a page function as
// ArrayBuffers, against the bound of copying the same bytes twice with
// memcpy; prints both rates and their ratio (goal: at least 0.5, and at
// least 200 frames a second).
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
// Keeps the copies of the bound from being optimised away.
volatile char g_sink;

// The page's way to say a frame arrived.
class Counter : public CefV8Handler {
 public:
  bool Execute(const CefString&,
               CefRefPtr<CefV8Value>,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>&,
               CefString&) override {
    g_bytes_seen += static_cast<size_t>(arguments.at(0)->GetIntValue());
    ++g_delivered;
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(Counter);
};

void Produce(int core) {
  std::vector<signed char> frame(kFrameBytes, 0x40);
  const signed char* user = reinterpret_cast<const signed char*>("bench");
  const signed char* format = reinterpret_cast<const signed char*>("I420");
  for (int sequence = 0; sequence < kFrames; ++sequence) {
    while (sequence - g_delivered.load() >= kInFlight)
      std::this_thread::yield();
    videoDataCallback(core, user, format, frame.data(), kFrameBytes, kWidth, kHeight, sequence);
  }
}

// Frames a second through the relay, or 0 when not all arrived.
double RelayRate(cef_standalone::StandaloneHost& host) {
  g_delivered = 0;
  g_bytes_seen = 0;
  const auto start = Clock::now();
  std::thread library(Produce, 1);
  const bool done =
      host.RunUntil([] { return g_delivered.load() == kFrames; }, std::chrono::seconds(120));
  library.join();
  const std::chrono::duration<double> seconds = Clock::now() - start;
  if (!done || g_bytes_seen != kFrames * kFrameBytes)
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
  context->Enter();
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    page->ExecuteFunction(nullptr,
                          {CefV8Value::CreateString("bench"), CefV8Value::CreateString("I420"),
                           CefV8Value::CreateArrayBufferFromBuffer(source.data(), kFrameBytes),
                           CefV8Value::CreateInt(static_cast<int>(kFrameBytes))});
  }
  const std::chrono::duration<double> seconds = Clock::now() - start;
  context->Exit();
  return g_delivered == kFrames ? kFrames / seconds.count() : 0;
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
  record.video_data =
      host.Eval(frame, "(function(user, format, frame, length) { arrived(frame.byteLength); })");

  double relay = 0;
  double bound = 0;
  double engine = 0;
  for (int round = 0; round < kRounds; ++round) {
    relay = std::max(relay, RelayRate(host));
    bound = std::max(bound, MemcpyBound());
    engine = std::max(engine, EngineRate(context, record.video_data));
  }
  g_mapCoreId2Callback.clear();
  if (relay == 0) {
    std::fprintf(stderr, "frames were lost\n");
    return 1;
  }
  std::printf("relay: %.0f frames/s of %dx%d I420\n", relay, kWidth, kHeight);
  std::printf("memcpy twice: %.0f frames/s\n", bound);
  const double ratio = relay / bound;
  std::printf("ratio: %.2f (goal >= 0.5, and >= 200 frames/s) %s\n", ratio,
              bench::Verdict(ratio >= 0.5 && relay >= 200));
  std::printf("engine alone (no relay): %.0f frames/s, ratio %.2f\n", engine, engine / bound);
  return 0;
}
