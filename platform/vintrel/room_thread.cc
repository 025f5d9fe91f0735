/*
 * Runs one room on a thread of its own, which makes the room's callbacks. The thread announces the
 * room, then sleeps until the earliest of three tickers is due, a signal is queued or a stop is
 * asked for, and finally says goodbye. Other threads touch only the signal queue and the stop
 * flag, both under mutex_. Callbacks run with that mutex free, so a receiver may post further
 * signals from inside one.
 */
#include "platform/vintrel/room_thread.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/vintrel/event_text.h"
#include "platform/vintrel/synthetic_media.h"

namespace vintrel {

namespace {

// Whole division: chunks of 20 ms, for example, would give 50 a second.
constexpr int64_t kAudioChunksPerSecond = 1000 / VINTREL_AUDIO_CHUNK_MS;
constexpr int64_t kNetworkNoticesPerSecond = 1;
constexpr int kBestQuality = 1;
constexpr int kFacesInPicture = 1;
// Written over a buffer after its callback, so that a receiver that kept the
// pointer reads garbage rather than a plausible frame.
constexpr uint8_t kPoison = 0xDD;

void NotifyDevice(CallbackSink* sink, int device, const char* name, bool enable) {
  sink->Notify(Channel::kDevice, device, DeviceEvent(name, enable));
}

}  // namespace

// thread_ is the last member, so Run starts only once everything it reads is built. The network
// ticker starts a second late, which puts its first notice one second into the room, while video
// and audio are due at once.
RoomThread::RoomThread(CallbackSink* sink, const MediaSwitches* switches, Setup setup)
    : sink_(sink),
      switches_(switches),
      setup_(std::move(setup)),
      start_(Ticker::Clock::now()),
      video_(start_, VINTREL_VIDEO_FPS),
      audio_(start_, kAudioChunksPerSecond),
      network_(start_ + std::chrono::seconds(1), kNetworkNoticesPerSecond),
      thread_(&RoomThread::Run, this) {}

RoomThread::~RoomThread() {
  Stop();
}

// The flag is tested under the lock that guards the queue, so a message answered with true is in
// the queue before the thread can see the stop, and is still delivered.
bool RoomThread::PostSignal(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_)
    return false;
  signals_.push_back(message);
  wake_.notify_one();
  return true;
}

// A second call, such as the destructor's after an explicit stop, finds the thread no longer
// joinable and returns.
void RoomThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (!thread_.joinable())
    return;
  // Only a process ending inside one of this room's callbacks gets here on
  // the room thread itself; that thread ends with the process.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

void RoomThread::Run() {
  Announce();
  for (;;) {
    bool stopping = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto next = std::min({video_.next(), audio_.next(), network_.next()});
      // The predicate covers spurious wake-ups and also a stop or signal that arrived before the
      // wait began, whose notification would otherwise be lost.
      wake_.wait_until(lock, next, [this] { return stopping_ || !signals_.empty(); });
      stopping = stopping_;
    }
    // Comes before the stop test so the last queued messages go out ahead of the farewell; once
    // stopping_ is set no more can be queued.
    DeliverSignals();
    if (stopping)
      break;
    DeliverDue(Ticker::Clock::now());
  }
  Farewell();
}

void RoomThread::Announce() {
  sink_->Notify(Channel::kCore, 0, RoomStartEvent(setup_.room));
  sink_->Notify(Channel::kNetwork, VINTREL_NETWORK_CONNECTED, TypeEvent("NETWORK_CONNECTED"));
  NotifyDevice(sink_, VINTREL_DEVICE_CAMERA, "camera", switches_->camera);
  NotifyDevice(sink_, VINTREL_DEVICE_MICROPHONE, "microphone", switches_->microphone);
  NotifyDevice(sink_, VINTREL_DEVICE_SPEAKER, "speaker", switches_->speaker);
  sink_->Log(VINTREL_LOG_INFO, "room entered");
}

void RoomThread::Farewell() {
  sink_->Notify(Channel::kNetwork, VINTREL_NETWORK_DISCONNECTED, TypeEvent("NETWORK_DISCONNECTED"));
  sink_->Log(VINTREL_LOG_INFO, "room left");
  sink_->Notify(Channel::kCore, 0, TypeEvent(VINTREL_ROOM_STOP_SUCCESS));
}

void RoomThread::DeliverSignals() {
  std::deque<std::string> signals;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the queue out lets callbacks post without deadlock; what they post waits for the
    // next turn of the loop.
    signals.swap(signals_);
  }
  for (const std::string& message : signals)
    sink_->Notify(Channel::kSignal, 0, message);
}

void RoomThread::DeliverDue(Ticker::Clock::time_point now) {
  if (video_.Due(now)) {
    SendVideo();
    // The clock is read again because the callback may have taken long; slots that passed
    // meanwhile are skipped.
    video_.Advance(Ticker::Clock::now());
  }
  if (audio_.Due(now)) {
    SendAudio();
    audio_.Advance(Ticker::Clock::now());
  }
  if (network_.Due(now)) {
    SendNetworkQuality();
    network_.Advance(Ticker::Clock::now());
  }
}

void RoomThread::SendVideo() {
  // The frame number stands still while the camera is off, so delivered frames are numbered
  // without gaps.
  if (!switches_->camera)
    return;
  // A fresh buffer per frame, released right after the call, as a capture
  // pipeline does.
  auto frame = std::make_unique<uint8_t[]>(kFrameBytes);
  FillVideoFrame(frames_sent_, frame.get());
  sink_->Video(frame.get(), kFrameBytes, kFrameWidth, kFrameHeight, static_cast<int>(frames_sent_));
  std::memset(frame.get(), kPoison, kFrameBytes);
  // Tests the count before this frame, so the report is made once, after the first frame was
  // delivered.
  if (frames_sent_++ == 0)
    ReportFirstFrame();
}

void RoomThread::SendAudio() {
  const uint64_t first = samples_sent_;
  // Counted even while the microphone is off, unlike video frames, so the tone resumes where it
  // would have been.
  samples_sent_ += kAudioChunkSamples;
  if (!switches_->microphone)
    return;
  auto chunk = std::make_unique<uint8_t[]>(kAudioChunkBytes);
  FillAudioChunk(first, kAudioChunkSamples, chunk.get());
  sink_->Audio(chunk.get(), kAudioChunkBytes);
  std::memset(chunk.get(), kPoison, kAudioChunkBytes);
}

void RoomThread::SendNetworkQuality() {
  sink_->Notify(Channel::kNetwork, VINTREL_NETWORK_QUALITY, NetworkQualityEvent(kBestQuality, 0));
}

void RoomThread::ReportFirstFrame() {
  sink_->Log(VINTREL_LOG_INFO, "qv_fp|first_video_frame");
  if (!setup_.face_vendor.empty())
    sink_->Log(VINTREL_LOG_INFO,
               "face_detect|" + FaceDetectData(setup_.face_vendor, kFacesInPicture));
}

}  // namespace vintrel
