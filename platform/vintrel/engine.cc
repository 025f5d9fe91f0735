/*
 * Keeps the process's table of cores and turns calls that name a core into checks followed by a
 * call on that core's record. Null arguments are refused first, then the record is looked up, and
 * a refusal is logged through the record before its code is returned. Two mutexes divide the work:
 * lifecycle_ is held for the whole of an init, destroy, room start or room stop, while mutex_
 * guards the table and the face vendor for moments. Where both are taken lifecycle_ comes first,
 * and mutex_ is released before a core is called, so its callbacks can still look cores up.
 */
#include "platform/vintrel/engine.h"

#include <cstdint>
#include <utility>

#include "platform/vintrel/config_text.h"

namespace vintrel {

namespace {

std::string CoreName(int core) {
  return "core " + std::to_string(core);
}

}  // namespace

// The local static is built by the first call, even when threads race for it, and is destroyed at
// process exit, which runs the destructor below.
Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::~Engine() {
  // Callbacks still running may call in while the cores end; they find none.
  std::map<int, std::shared_ptr<Core>> cores;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cores.swap(cores_);
  }
  for (auto& entry : cores)
    entry.second->Discard();
}

int Engine::InitCore(int core, int app_type, const char* config) {
  // The refusal must come before lifecycle_ is taken: another thread may hold it while joining the
  // room thread that runs this callback, and each would wait for the other.
  if (Reentered(core, "initCore"))
    return VINTREL_ERR_REENTRANT;
  if (!config)
    return Fail(core, "initCore", "no configuration text", VINTREL_ERR_INVALID_ARG);
  std::lock_guard<std::mutex> lifecycle(lifecycle_);
  // A record made earlier by a callback registration or setLogLevel is reused here, so callbacks
  // set before initCore are kept.
  if (FindOrAdd(core)->Init(app_type) == VINTREL_ERR_EXISTS)
    return Fail(core, "initCore", CoreName(core) + " is already initialised", VINTREL_ERR_EXISTS);
  return VINTREL_OK;
}

int Engine::DestroyCore(int core) {
  if (Reentered(core, "destroyCore"))
    return VINTREL_ERR_REENTRANT;
  std::lock_guard<std::mutex> lifecycle(lifecycle_);
  std::shared_ptr<Core> record = Initialised(core, "destroyCore");
  if (!record)
    return VINTREL_ERR_NO_CORE;
  {
    // From here on the id is free: a new call naming it makes a new record.
    std::lock_guard<std::mutex> lock(mutex_);
    cores_.erase(core);
  }
  // Runs without mutex_, since callbacks made while the core ends may call the engine, and every
  // lookup needs that mutex.
  record->Destroy();
  return VINTREL_OK;
}

int Engine::DestroyAll() {
  if (CallbackSink::InsideCallback())
    return VINTREL_ERR_REENTRANT;
  std::lock_guard<std::mutex> lifecycle(lifecycle_);
  std::map<int, std::shared_ptr<Core>> cores;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cores.swap(cores_);
  }
  for (auto& entry : cores) {
    // Records that only hold callbacks or a log level were never initialised, so they end silently
    // instead of reporting a destroyed core.
    if (entry.second->IsInitialised())
      entry.second->Destroy();
    else
      entry.second->Discard();
  }
  return VINTREL_OK;
}

int Engine::StartRoom(int core, const char* room) {
  if (Reentered(core, "startRoom"))
    return VINTREL_ERR_REENTRANT;
  if (!room)
    return Fail(core, "startRoom", "no room text", VINTREL_ERR_INVALID_ARG);
  std::lock_guard<std::mutex> lifecycle(lifecycle_);
  std::shared_ptr<Core> record = Initialised(core, "startRoom");
  if (!record)
    return VINTREL_ERR_NO_CORE;
  RoomThread::Setup setup;
  setup.room = room;
  {
    // The room gets its own copy of the vendor, so a later setFaceConfig affects only rooms
    // started after it.
    std::lock_guard<std::mutex> lock(mutex_);
    setup.face_vendor = face_vendor_;
  }
  if (record->StartRoom(std::move(setup)) == VINTREL_ERR_STATE)
    return Fail(core, "startRoom", CoreName(core) + " is already in a room", VINTREL_ERR_STATE);
  return VINTREL_OK;
}

int Engine::StopRoom(int core) {
  if (Reentered(core, "stopRoom"))
    return VINTREL_ERR_REENTRANT;
  std::lock_guard<std::mutex> lifecycle(lifecycle_);
  std::shared_ptr<Core> record = Initialised(core, "stopRoom");
  if (!record)
    return VINTREL_ERR_NO_CORE;
  if (record->StopRoom() == VINTREL_ERR_STATE)
    return Fail(core, "stopRoom", CoreName(core) + " is not in a room", VINTREL_ERR_STATE);
  return VINTREL_OK;
}

int Engine::SetLogLevel(int core, int level) {
  // Checked before FindOrAdd, so a bad level does not create a record for an unknown id.
  if (level < VINTREL_LOG_DEBUG || level > VINTREL_LOG_NONE)
    return Fail(core, "setLogLevel", "no such level " + std::to_string(level),
                VINTREL_ERR_INVALID_ARG);
  FindOrAdd(core)->sink().SetLogLevel(level);
  return VINTREL_OK;
}

int Engine::SetDevice(int core, int device, const char* control, const char* what) {
  if (!control)
    return Fail(core, what, "no control text", VINTREL_ERR_INVALID_ARG);
  std::shared_ptr<Core> record = Initialised(core, what);
  if (!record)
    return VINTREL_ERR_NO_CORE;
  const std::optional<bool> enable = ParseEnable(control);
  if (!enable)
    return Fail(core, what, "the control is not a JSON object with a boolean \"enable\"",
                VINTREL_ERR_INVALID_ARG);
  record->SetDevice(device, *enable);
  return VINTREL_OK;
}

int Engine::SendSignal(int core, const char* message) {
  if (!message)
    return Fail(core, "sendSignalMessage", "no message", VINTREL_ERR_INVALID_ARG);
  std::shared_ptr<Core> record = Initialised(core, "sendSignalMessage");
  if (!record)
    return VINTREL_ERR_NO_CORE;
  record->SendSignal(message);
  return VINTREL_OK;
}

int Engine::SendAudio(int core, const signed char* data, unsigned int length) {
  // Null data is accepted only with length 0; a length of 3 is refused because it would split a
  // sample.
  if ((!data && length > 0) || length % 2 != 0)
    return Fail(core, "sendAudioData", "not a whole number of 16-bit samples",
                VINTREL_ERR_INVALID_ARG);
  std::shared_ptr<Core> record = Initialised(core, "sendAudioData");
  if (!record)
    return VINTREL_ERR_NO_CORE;
  if (!record->InRoom())
    return Fail(core, "sendAudioData", CoreName(core) + " is not in a room", VINTREL_ERR_STATE);
  return VINTREL_OK;
}

int Engine::SendVideo(int core,
                      const signed char* data,
                      unsigned int length,
                      int width,
                      int height) {
  // Even sides are needed because I420 halves both for its colour planes; this also makes the 3/2
  // below exact.
  const bool even_size = width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0;
  // The size test comes first, so negative sides never reach the unsigned casts. The product is
  // taken in 64 bits to avoid overflow: 640 x 480 needs exactly 460800 bytes.
  if (!data || !even_size || uint64_t{length} != uint64_t(width) * uint64_t(height) * 3 / 2)
    return Fail(core, "sendVideoData", "not an I420 frame of the given size",
                VINTREL_ERR_INVALID_ARG);
  std::shared_ptr<Core> record = Initialised(core, "sendVideoData");
  if (!record)
    return VINTREL_ERR_NO_CORE;
  if (!record->InRoom())
    return Fail(core, "sendVideoData", CoreName(core) + " is not in a room", VINTREL_ERR_STATE);
  return VINTREL_OK;
}

int Engine::Register(int core, Channel channel, VintrelCommonCallBack callback) {
  FindOrAdd(core)->sink().Register(channel, callback);
  return VINTREL_OK;
}

int Engine::RegisterAudio(int core, VintrelAudioDataCallBack callback) {
  FindOrAdd(core)->sink().RegisterAudio(callback);
  return VINTREL_OK;
}

int Engine::RegisterVideo(int core, VintrelVideoDataCallBack callback) {
  FindOrAdd(core)->sink().RegisterVideo(callback);
  return VINTREL_OK;
}

int Engine::SetFaceConfig(const char* json) {
  // Null and unparsable text both end as an empty optional, and the vendor set before then stays
  // in force.
  const std::optional<FaceConfig> config = json ? ParseFaceConfig(json) : std::nullopt;
  if (!config)
    return VINTREL_ERR_INVALID_ARG;
  std::lock_guard<std::mutex> lock(mutex_);
  face_vendor_ = config->vendor;
  return VINTREL_OK;
}

int Engine::SetCloudConfig(const char* json) {
  return json && IsJsonObject(json) ? VINTREL_OK : VINTREL_ERR_INVALID_ARG;
}

// Returns a shared owner rather than a bare pointer, so a record stays alive for its caller even
// when another thread erases it from the table meanwhile.
std::shared_ptr<Core> Engine::Find(int core) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = cores_.find(core);
  return found == cores_.end() ? nullptr : found->second;
}

// Lookup and creation happen under one lock, so two threads naming a new id get the same record.
// The index operator inserts a null pointer for an unknown id, which is filled before the lock is
// released.
std::shared_ptr<Core> Engine::FindOrAdd(int core) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<Core>& record = cores_[core];
  if (!record)
    record = std::make_shared<Core>(core);
  return record;
}

std::shared_ptr<Core> Engine::Initialised(int core, const char* what) {
  std::shared_ptr<Core> record = Find(core);
  if (record && record->IsInitialised())
    return record;
  Fail(core, what, CoreName(core) + " is not initialised", VINTREL_ERR_NO_CORE);
  return nullptr;
}

// Hands `result` back unchanged so that callers can log and return in one statement. It takes
// mutex_ through Find, so it must not be called with that mutex held; an id without a record gets
// the result but no log line.
int Engine::Fail(int core, const char* what, const std::string& message, int result) {
  if (std::shared_ptr<Core> record = Find(core))
    record->sink().Log(VINTREL_LOG_ERROR, std::string(what) + ": " + message);
  return result;
}

bool Engine::Reentered(int core, const char* what) {
  if (!CallbackSink::InsideCallback())
    return false;
  Fail(core, what, "refused inside a callback", VINTREL_ERR_REENTRANT);
  return true;
}

}  // namespace vintrel
