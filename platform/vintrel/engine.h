#ifndef PLATFORM_VINTREL_ENGINE_H_
#define PLATFORM_VINTREL_ENGINE_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/vintrel/callback_sink.h"
#include "platform/vintrel/core.h"

namespace vintrel {

// The library's state: the cores by id and the settings shared by all of
// them. Every operation answers a VINTREL_ result; failures that concern a
// core id with a record are also logged through that record.
class Engine {
 public:
  static Engine& Get();

  int InitCore(int core, int app_type, const char* config);
  int DestroyCore(int core);
  int DestroyAll();
  int StartRoom(int core, const char* room);
  int StopRoom(int core);
  int SetLogLevel(int core, int level);
  // `what` names the call in log lines.
  int SetDevice(int core, int device, const char* control, const char* what);
  int SendSignal(int core, const char* message);
  int SendAudio(int core, const signed char* data, unsigned int length);
  int SendVideo(int core, const signed char* data, unsigned int length, int width, int height);

  int Register(int core, Channel channel, VintrelCommonCallBack callback);
  int RegisterAudio(int core, VintrelAudioDataCallBack callback);
  int RegisterVideo(int core, VintrelVideoDataCallBack callback);

  int SetFaceConfig(const char* json);
  int SetCloudConfig(const char* json);

 private:
  Engine() = default;
  ~Engine();

  std::shared_ptr<Core> Find(int core);
  std::shared_ptr<Core> FindOrAdd(int core);
  // The initialised core, or null after logging why `what` cannot go on.
  std::shared_ptr<Core> Initialised(int core, const char* what);
  // Logs `message` as an error of `what` through the core's record, if any.
  int Fail(int core, const char* what, const std::string& message, int result);
  // Lifecycle calls from inside a callback would wait for themselves.
  bool Reentered(int core, const char* what);

  // Serialises the lifecycle calls (init, destroy, room start and stop).
  std::mutex lifecycle_;
  std::mutex mutex_;
  std::map<int, std::shared_ptr<Core>> cores_;
  std::string face_vendor_;
};

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_ENGINE_H_
