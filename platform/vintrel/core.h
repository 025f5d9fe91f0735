#ifndef PLATFORM_VINTREL_CORE_H_
#define PLATFORM_VINTREL_CORE_H_

#include <memory>
#include <mutex>
#include <string>

#include "platform/vintrel/callback_sink.h"
#include "platform/vintrel/room_thread.h"

namespace vintrel {

// One media core: the record of a core id (its callbacks, made by the first
// call that names the id) and, once initialised, its devices and room.
// Lifecycle calls are serialised by the engine; the others may come from any
// thread, callbacks included.
class Core {
 public:
  explicit Core(int id);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  CallbackSink& sink() { return sink_; }
  bool IsInitialised();
  bool InRoom();

  // VINTREL_ERR_EXISTS when already initialised.
  int Init(int app_type);
  // VINTREL_ERR_STATE when already in a room.
  int StartRoom(RoomThread::Setup setup);
  // VINTREL_ERR_STATE when not in a room.
  int StopRoom();
  void SendSignal(const std::string& message);
  void SetDevice(int device, bool enable);
  // Ends the core: its room stops, nothing more is delivered, and the core
  // callback gets CORE_DESTROY_SUCCESS as the last call.
  void Destroy();
  // Ends the core without a word (its room, when any, stops all the same).
  void Discard();

 private:
  std::unique_ptr<RoomThread> TakeRoom();

  const int id_;
  CallbackSink sink_;
  MediaSwitches switches_;
  std::mutex mutex_;
  bool initialised_ = false;
  bool ended_ = false;
  std::unique_ptr<RoomThread> room_;
};

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_CORE_H_
