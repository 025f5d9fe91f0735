/*
 * Runs one core from Init to Destroy: its room thread, its device switches and the events it sends
 * through the sink. The mutex guards the two flags and the room pointer, and is released before an
 * event is sent or a room is stopped, so callbacks may call back into the core. Neither flag is
 * ever cleared, so a destroyed core cannot be initialised again.
 */
#include "platform/vintrel/core.h"

#include "platform/vintrel/event_text.h"

namespace vintrel {

namespace {

const char* DeviceName(int device) {
  switch (device) {
    case VINTREL_DEVICE_CAMERA:
      return "camera";
    case VINTREL_DEVICE_MICROPHONE:
      return "microphone";
    default:
      return "speaker";
  }
}

// Like DeviceName, treats any number other than camera or microphone as the speaker.
std::atomic<bool>* SwitchOf(MediaSwitches* switches, int device) {
  switch (device) {
    case VINTREL_DEVICE_CAMERA:
      return &switches->camera;
    case VINTREL_DEVICE_MICROPHONE:
      return &switches->microphone;
    default:
      return &switches->speaker;
  }
}

}  // namespace

Core::Core(int id) : id_(id), sink_(id) {}

Core::~Core() {
  Discard();
}

bool Core::IsInitialised() {
  std::lock_guard<std::mutex> lock(mutex_);
  return initialised_ && !ended_;
}

bool Core::InRoom() {
  std::lock_guard<std::mutex> lock(mutex_);
  return room_ != nullptr;
}

int Core::Init(int app_type) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialised_)
      return VINTREL_ERR_EXISTS;
    // Set under the same lock as the test, so of two simultaneous calls only one announces the
    // core.
    initialised_ = true;
  }
  sink_.Notify(Channel::kCore, 0, TypeEvent(VINTREL_CORE_INIT_SUCCESS));
  sink_.Log(VINTREL_LOG_INFO,
            "core " + std::to_string(id_) + " initialised, app type " + std::to_string(app_type));
  return VINTREL_OK;
}

int Core::StartRoom(RoomThread::Setup setup) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (room_)
    return VINTREL_ERR_STATE;
  // The room keeps working with pointers to the sink and the switches of this core, so it must be
  // stopped before the core goes away.
  room_ = std::make_unique<RoomThread>(&sink_, &switches_, std::move(setup));
  return VINTREL_OK;
}

int Core::StopRoom() {
  std::unique_ptr<RoomThread> room = TakeRoom();
  if (!room)
    return VINTREL_ERR_STATE;
  room->Stop();
  return VINTREL_OK;
}

void Core::SendSignal(const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Posting under the lock keeps StopRoom from taking the room away meanwhile. A refused post
    // falls through to the direct echo.
    if (room_ && room_->PostSignal(message))
      return;
  }
  // Without a room the echo comes back on the caller's thread.
  sink_.Notify(Channel::kSignal, 0, message);
}

void Core::SetDevice(int device, bool enable) {
  SwitchOf(&switches_, device)->store(enable);
  sink_.Notify(Channel::kDevice, device, DeviceEvent(DeviceName(device), enable));
  sink_.Log(VINTREL_LOG_INFO, std::string(DeviceName(device)) + (enable ? " on" : " off"));
}

// The room stops while the gate is still open, so its last events can pass; the gate then shuts,
// and the final event is called directly, after all others. Must not run inside a callback of this
// core, because Close would wait for that very call.
void Core::Destroy() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  if (std::unique_ptr<RoomThread> room = TakeRoom())
    room->Stop();
  const VintrelCommonCallBack core_event = sink_.Close();
  if (!core_event)
    return;
  const std::string text = TypeEvent(VINTREL_CORE_DESTROY_SUCCESS);
  CallbackScope scope;
  core_event(id_, 0, reinterpret_cast<const signed char*>(text.c_str()));
}

// Shuts the gate before stopping the room, the reverse of Destroy, so nothing more is delivered
// and no final event is sent.
void Core::Discard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  // A process ending inside a callback cannot wait for that callback.
  sink_.Close(!CallbackSink::InsideCallback());
  if (std::unique_ptr<RoomThread> room = TakeRoom())
    room->Stop();
}

std::unique_ptr<RoomThread> Core::TakeRoom() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Leaves `room_` null, so InRoom turns false at once and a second caller gets nothing to stop.
  return std::move(room_);
}

}  // namespace vintrel
