/*
 * Delivers one core's event, log, audio and video callbacks through a common gate. A delivery
 * picks its callback and counts itself as running under the lock, calls out without the lock, and
 * then calls Leave. Each Enter or EnterData that returns a callback needs exactly one Leave, or
 * Close would wait for ever. A separate per-thread depth records whether the current thread is
 * inside a callback of any core.
 */
#include "platform/vintrel/callback_sink.h"

#include "platform/vintrel/event_text.h"

namespace vintrel {

namespace {

// A depth and not a flag, because a callback may call the library and set off another on the same
// thread: 1, 2, then back to 1 is still inside.
thread_local int tl_callback_depth = 0;

// The priority of deliveries that no log level filters.
constexpr int kUnfiltered = VINTREL_LOG_NONE;

const signed char* Text(const std::string& text) {
  return reinterpret_cast<const signed char*>(text.c_str());
}

const signed char* Text(const char* text) {
  return reinterpret_cast<const signed char*>(text);
}

}  // namespace

CallbackScope::CallbackScope() {
  ++tl_callback_depth;
}

CallbackScope::~CallbackScope() {
  --tl_callback_depth;
}

CallbackSink::CallbackSink(int core) : core_(core) {}

bool CallbackSink::InsideCallback() {
  return tl_callback_depth > 0;
}

// A null callback silences the channel. The previous callback may still be running on another
// thread when this returns, since only Close waits.
void CallbackSink::Register(Channel channel, VintrelCommonCallBack callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  *SlotOf(channel) = callback;
}

void CallbackSink::RegisterAudio(VintrelAudioDataCallBack callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio_ = callback;
}

void CallbackSink::RegisterVideo(VintrelVideoDataCallBack callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  video_ = callback;
}

void CallbackSink::SetLogLevel(int level) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_level_ = level;
}

// The receiver gets a pointer into `text`, valid only as long as the caller's string lives.
void CallbackSink::Notify(Channel channel, int code, const std::string& text) {
  const VintrelCommonCallBack callback = Enter(channel, kUnfiltered);
  if (!callback)
    return;
  {
    CallbackScope scope;
    callback(core_, code, Text(text));
  }
  Leave();
}

void CallbackSink::Log(int level, const std::string& line) {
  // VINTREL_LOG_NONE is the priority of unfiltered events, so a line carrying it would pass any
  // log level.
  if (level < VINTREL_LOG_DEBUG || level >= VINTREL_LOG_NONE)
    return;
  const VintrelCommonCallBack callback = Enter(Channel::kLog, level);
  if (!callback)
    return;
  {
    CallbackScope scope;
    callback(core_, level, Text(LogText(level, line)));
  }
  Leave();
}

// Hands over the caller's buffer itself, without a copy; the log level plays no part here.
void CallbackSink::Audio(uint8_t* data, unsigned int length) {
  const VintrelAudioDataCallBack callback = EnterData(&CallbackSink::audio_);
  if (!callback)
    return;
  {
    CallbackScope scope;
    callback(core_, Text(VINTREL_LOOPBACK_USER), Text(VINTREL_AUDIO_FORMAT),
             reinterpret_cast<signed char*>(data), length, VINTREL_AUDIO_SAMPLE_RATE);
  }
  Leave();
}

void CallbackSink::Video(uint8_t* data, unsigned int length, int width, int height, int sequence) {
  const VintrelVideoDataCallBack callback = EnterData(&CallbackSink::video_);
  if (!callback)
    return;
  {
    CallbackScope scope;
    callback(core_, Text(VINTREL_LOOPBACK_USER), Text(VINTREL_VIDEO_FORMAT),
             reinterpret_cast<signed char*>(data), length, width, height, sequence);
  }
  Leave();
}

VintrelCommonCallBack CallbackSink::Close(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Set before the wait, so no new delivery can begin and the count can only fall.
  closed_ = true;
  if (wait)
    idle_.wait(lock, [this] { return running_ == 0; });
  return core_event_;
}

// Callers hold `mutex_` while they use the returned slot.
VintrelCommonCallBack* CallbackSink::SlotOf(Channel channel) {
  switch (channel) {
    case Channel::kSignal:
      return &signal_;
    case Channel::kNetwork:
      return &network_;
    case Channel::kLog:
      return &log_;
    case Channel::kCore:
      return &core_event_;
    case Channel::kDevice:
      break;
  }
  return &device_;
}

// Test and count happen under one lock, so Close cannot find the count at zero between them and
// return while this call is about to start.
VintrelCommonCallBack CallbackSink::Enter(Channel channel, int priority) {
  std::lock_guard<std::mutex> lock(mutex_);
  const VintrelCommonCallBack callback = *SlotOf(channel);
  if (closed_ || !callback || priority < log_level_)
    return nullptr;
  ++running_;
  return callback;
}

// The pointer to member lets one body serve both data callbacks, whose types differ.
template <typename Callback>
Callback CallbackSink::EnterData(Callback CallbackSink::*slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Callback callback = this->*slot;
  if (closed_ || !callback)
    return nullptr;
  ++running_;
  return callback;
}

void CallbackSink::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--running_ == 0)
    idle_.notify_all();
}

}  // namespace vintrel
