// The library's C exports. Built once per variant: VINTREL_FACE_DETECT says
// whether the variant has face detection (and so the setFaceConfig export),
// VINTREL_VARIANT names it in the version text.

#include "platform/vintrel/vintrel.h"

#include "platform/vintrel/engine.h"

using vintrel::Channel;
using vintrel::Engine;

namespace {

// Only the pointer type changes, so a null argument stays null and is caught by the engine's own
// checks.
const char* Text(const signed char* text) {
  return reinterpret_cast<const char*>(text);
}

}  // namespace

extern "C" {

int initCore(int core, int app_type, const signed char* config) {
  return Engine::Get().InitCore(core, app_type, Text(config));
}

// The record goes with its callbacks and log level. Using the id again starts from a new record,
// so callbacks have to be registered again.
int destroyCore(int core) {
  return Engine::Get().DestroyCore(core);
}

int startRoom(int core, const signed char* room) {
  return Engine::Get().StartRoom(core, Text(room));
}

int stopRoom(int core) {
  return Engine::Get().StopRoom(core);
}

int setLogLevel(int core, int level) {
  return Engine::Get().SetLogLevel(core, level);
}

int sendAudioData(int core, const signed char* data, unsigned int length) {
  return Engine::Get().SendAudio(core, data, length);
}

int sendVideoData(int core, const signed char* data, unsigned int length, int width, int height) {
  return Engine::Get().SendVideo(core, data, length, width, height);
}

// The three device controls differ only in the device and the name used in log lines; each expects
// a JSON object such as {"enable":false}.
int setCameraCtrl(int core, const signed char* control) {
  return Engine::Get().SetDevice(core, VINTREL_DEVICE_CAMERA, Text(control), "setCameraCtrl");
}

int setMicphoneCtrl(int core, const signed char* control) {
  return Engine::Get().SetDevice(core, VINTREL_DEVICE_MICROPHONE, Text(control), "setMicphoneCtrl");
}

int setSpeakerCtrl(int core, const signed char* control) {
  return Engine::Get().SetDevice(core, VINTREL_DEVICE_SPEAKER, Text(control), "setSpeakerCtrl");
}

int sendSignalMessage(int core, const signed char* message) {
  return Engine::Get().SendSignal(core, Text(message));
}

// Adjacent literals are joined at build time, so VINTREL_VARIANT has to be a string literal. The
// text has static storage: it stays valid and the caller must not free it.
const char* getVersion(void) {
  return "1.0.0 loopback " VINTREL_VARIANT;
}

// Exists in both kinds of variant, so a host can ask here before it looks for setFaceConfig, which
// is only exported when this is true.
bool isSupportFaceDetect(void) {
  return VINTREL_FACE_DETECT != 0;
}

#if VINTREL_FACE_DETECT
int setFaceConfig(const signed char* json) {
  return Engine::Get().SetFaceConfig(Text(json));
}
#endif

int setCloudConfig(const signed char* json) {
  return Engine::Get().SetCloudConfig(Text(json));
}

int destroyAll(void) {
  return Engine::Get().DestroyAll();
}

int setAppType(int app_type) {
  return VINTREL_OK;
}

// Registration may come before initCore, since the engine makes the record on demand. Registering
// early lets a host receive what initialisation and the first room report; the other register
// calls work the same way.
int registerSignalCommonCallBack(int core, VintrelCommonCallBack callback) {
  return Engine::Get().Register(core, Channel::kSignal, callback);
}

int registerNetworkCommonCallBack(int core, VintrelCommonCallBack callback) {
  return Engine::Get().Register(core, Channel::kNetwork, callback);
}

int registerLogCommonCallBack(int core, VintrelCommonCallBack callback) {
  return Engine::Get().Register(core, Channel::kLog, callback);
}

int registerCoreCommonCallBack(int core, VintrelCommonCallBack callback) {
  return Engine::Get().Register(core, Channel::kCore, callback);
}

int registerAudioDataCallBack(int core, VintrelAudioDataCallBack callback) {
  return Engine::Get().RegisterAudio(core, callback);
}

int registerVideoDataCallBack(int core, VintrelVideoDataCallBack callback) {
  return Engine::Get().RegisterVideo(core, callback);
}

int registerDeviceCommonCallBack(int core, VintrelCommonCallBack callback) {
  return Engine::Get().Register(core, Channel::kDevice, callback);
}

}  // extern "C"
