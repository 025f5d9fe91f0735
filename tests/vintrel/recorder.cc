/*
 * Turns the library's callbacks into records that tests can wait for and search. RegisterAll hands
 * the C functions to the library for one core; each of them copies its arguments into a Call,
 * notes the current thread and adds it to the single Recorder. A mutex guards the list, because
 * calls may arrive on library threads while a test reads it, and each addition wakes the waiting
 * tests. The filters work on the list they are given, be it a snapshot or the live list inside a
 * wait.
 */
#include "tests/vintrel/recorder.h"

#include <cstring>

#include <rapidjson/document.h>

#include "platform/vintrel/synthetic_media.h"

namespace vintrel_test {

namespace {

// A null pointer gets a visible text of its own, so a test can tell it from an empty string;
// building a std::string from null would be undefined.
std::string Text(const signed char* text) {
  return text ? reinterpret_cast<const char*>(text) : "<null>";
}

void RecordCommon(Kind kind, int core, int code, const signed char* text) {
  Call call;
  call.kind = kind;
  call.core = core;
  call.code = code;
  call.text = Text(text);
  call.thread = std::this_thread::get_id();
  Recorder::Get().Add(std::move(call));
}

void RecordNetwork(int core, int code, const signed char* text) {
  RecordCommon(Kind::kNetwork, core, code, text);
}

void RecordLog(int core, int code, const signed char* text) {
  RecordCommon(Kind::kLog, core, code, text);
}

void RecordCore(int core, int code, const signed char* text) {
  RecordCommon(Kind::kCore, core, code, text);
}

void RecordDevice(int core, int code, const signed char* text) {
  RecordCommon(Kind::kDevice, core, code, text);
}

void RecordAudio(int core,
                 const signed char* user,
                 const signed char* format,
                 signed char* data,
                 unsigned int length,
                 unsigned int rate) {
  Call call;
  call.kind = Kind::kAudio;
  call.core = core;
  call.text = Text(user);
  call.format = Text(format);
  // Samples contain zero bytes, so the copy goes by length and not up to a NUL.
  call.bytes.assign(reinterpret_cast<const char*>(data), length);
  call.length = length;
  call.rate = rate;
  call.thread = std::this_thread::get_id();
  Recorder::Get().Add(std::move(call));
}

// The length is checked before the comparison, so memcmp stays within both buffers. A negative
// sequence is refused because the cast would wrap it: -1 would become 4294967295.
bool IsPicture(int sequence, const signed char* data, unsigned int length) {
  if (length != vintrel::kFrameBytes || sequence < 0)
    return false;
  std::vector<uint8_t> expected(vintrel::kFrameBytes);
  vintrel::FillVideoFrame(static_cast<uint32_t>(sequence), expected.data());
  return std::memcmp(expected.data(), data, length) == 0;
}

}  // namespace

Recorder& Recorder::Get() {
  // A local static is initialised once, even when several threads make the first call together.
  static Recorder recorder;
  return recorder;
}

void Recorder::Add(Call call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
  added_.notify_all();
}

// Returns a copy, so a test can walk through it while callbacks keep adding to the original.
Calls Recorder::Snapshot() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Drops the calls of every core and does not wake waiting threads.
void Recorder::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

bool Recorder::WaitFor(const std::function<bool(const Calls&)>& done,
                       std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before the first sleep, after each wake-up and at the timeout. It runs
  // with the mutex held, so it must not call the Recorder itself, which would lock the same mutex
  // again.
  return added_.wait_for(lock, timeout, [&] { return done(calls_); });
}

void RecordSignal(int core, int code, const signed char* text) {
  RecordCommon(Kind::kSignal, core, code, text);
}

void RecordVideo(int core,
                 const signed char* user,
                 const signed char* format,
                 signed char* data,
                 unsigned int length,
                 int width,
                 int height,
                 int sequence) {
  Call call;
  call.kind = Kind::kVideo;
  call.core = core;
  call.text = Text(user);
  call.format = Text(format);
  call.length = length;
  call.width = width;
  call.height = height;
  call.sequence = sequence;
  // Compared while the callback's data is at hand; keeping only the result spares the record a
  // copy of each frame.
  call.frame_intact = IsPicture(sequence, data, length);
  call.thread = std::this_thread::get_id();
  Recorder::Get().Add(std::move(call));
}

void RegisterAll(const Library& library, int core) {
  // The callbacks receive the core id, so the same functions serve all cores.
  library.registerSignalCommonCallBack(core, RecordSignal);
  library.registerNetworkCommonCallBack(core, RecordNetwork);
  library.registerLogCommonCallBack(core, RecordLog);
  library.registerCoreCommonCallBack(core, RecordCore);
  library.registerDeviceCommonCallBack(core, RecordDevice);
  library.registerAudioDataCallBack(core, RecordAudio);
  library.registerVideoDataCallBack(core, RecordVideo);
}

size_t CountOf(const Calls& calls, Kind kind, int core) {
  size_t count = 0;
  for (const Call& call : calls)
    count += call.kind == kind && call.core == core;
  return count;
}

Calls Only(const Calls& calls, Kind kind, int core) {
  Calls only;
  for (const Call& call : calls) {
    if (call.kind == kind && call.core == core)
      only.push_back(call);
  }
  return only;
}

std::string TypeOf(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str());
  if (document.HasParseError() || !document.IsObject())
    return "";
  // FindMember gives MemberEnd for a missing name, where operator[] would need the member to
  // exist.
  const auto type = document.FindMember("type");
  return type != document.MemberEnd() && type->value.IsString() ? type->value.GetString() : "";
}

}  // namespace vintrel_test
