#ifndef PLATFORM_VINTREL_ROOM_THREAD_H_
#define PLATFORM_VINTREL_ROOM_THREAD_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/vintrel/callback_sink.h"
#include "platform/vintrel/ticker.h"

namespace vintrel {

// Device switches of a core, read by its room thread.
struct MediaSwitches {
  std::atomic<bool> camera{true};
  std::atomic<bool> microphone{true};
  std::atomic<bool> speaker{true};
};

// The thread of one core's room: it announces the room, then delivers the
// looped-back video and audio, network notices and echoed signalling messages
// through the core's callbacks until it is stopped, and says goodbye.
class RoomThread {
 public:
  struct Setup {
    std::string room;
    std::string face_vendor;  // empty: no face detection
  };

  // `sink` and `switches` must outlive the thread.
  RoomThread(CallbackSink* sink, const MediaSwitches* switches, Setup setup);
  ~RoomThread();
  RoomThread(const RoomThread&) = delete;
  RoomThread& operator=(const RoomThread&) = delete;

  // Queues a message to be echoed from the room thread, in order; false once
  // the thread is stopping.
  bool PostSignal(const std::string& message);
  // Delivers what is queued, ends the room and joins the thread.
  void Stop();

 private:
  void Run();
  void Announce();
  void Farewell();
  void DeliverSignals();
  void DeliverDue(Ticker::Clock::time_point now);
  void SendVideo();
  void SendAudio();
  void SendNetworkQuality();
  void ReportFirstFrame();

  CallbackSink* const sink_;
  const MediaSwitches* const switches_;
  const Setup setup_;
  const Ticker::Clock::time_point start_;
  Ticker video_;
  Ticker audio_;
  Ticker network_;
  uint32_t frames_sent_ = 0;
  uint64_t samples_sent_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<std::string> signals_;
  std::thread thread_;
};

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_ROOM_THREAD_H_
