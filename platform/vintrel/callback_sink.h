#ifndef PLATFORM_VINTREL_CALLBACK_SINK_H_
#define PLATFORM_VINTREL_CALLBACK_SINK_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/vintrel/vintrel.h"

namespace vintrel {

enum class Channel { kSignal, kNetwork, kLog, kCore, kDevice };

// The callbacks registered for one core id, and the gate through which every
// callback of that core passes. Callbacks run without any lock held, so they
// may call back into the library; Close() shuts the gate and waits for the
// calls in progress, after which nothing more is delivered.
class CallbackSink {
 public:
  explicit CallbackSink(int core);
  CallbackSink(const CallbackSink&) = delete;
  CallbackSink& operator=(const CallbackSink&) = delete;

  // True on a thread that is inside a callback of any core.
  static bool InsideCallback();

  void Register(Channel channel, VintrelCommonCallBack callback);
  void RegisterAudio(VintrelAudioDataCallBack callback);
  void RegisterVideo(VintrelVideoDataCallBack callback);
  void SetLogLevel(int level);

  void Notify(Channel channel, int code, const std::string& text);
  // Delivered when `level` is at or above the core's log level.
  void Log(int level, const std::string& line);
  void Audio(uint8_t* data, unsigned int length);
  void Video(uint8_t* data, unsigned int length, int width, int height, int sequence);

  // Shuts the gate, waits (when asked) until no callback of this core runs,
  // and returns the core callback for the caller's final event (null when
  // none is set).
  VintrelCommonCallBack Close(bool wait = true);

 private:
  VintrelCommonCallBack* SlotOf(Channel channel);
  // The callback to call, counted as running, or null when none is due.
  VintrelCommonCallBack Enter(Channel channel, int priority);
  template <typename Callback>
  Callback EnterData(Callback CallbackSink::*slot);
  void Leave();

  const int core_;
  std::mutex mutex_;
  std::condition_variable idle_;
  bool closed_ = false;
  int running_ = 0;
  int log_level_ = VINTREL_LOG_INFO;
  VintrelCommonCallBack signal_ = nullptr;
  VintrelCommonCallBack network_ = nullptr;
  VintrelCommonCallBack log_ = nullptr;
  VintrelCommonCallBack core_event_ = nullptr;
  VintrelCommonCallBack device_ = nullptr;
  VintrelAudioDataCallBack audio_ = nullptr;
  VintrelVideoDataCallBack video_ = nullptr;
};

// Marks the current thread as inside a callback for its lifetime.
class CallbackScope {
 public:
  CallbackScope();
  ~CallbackScope();
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_CALLBACK_SINK_H_
