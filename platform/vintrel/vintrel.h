#ifndef PLATFORM_VINTREL_VINTREL_H_
#define PLATFORM_VINTREL_VINTREL_H_

/*
 * C interface of the real-time media library. The library is loaded at run
 * time and its exports are resolved by name, so callers use the *Fn pointer
 * types below; the declarations are for the library itself.
 *
 * Texts are NUL-terminated UTF-8. Callbacks arrive on the library's threads
 * (a core's room thread) or on the calling thread (events caused directly by
 * a call); their texts and data are valid only during the call. Once
 * destroyCore or destroyAll has returned, no callback of that core arrives.
 * Lifecycle calls (destroyCore, destroyAll, startRoom, stopRoom) made from
 * inside a callback are refused with VINTREL_ERR_REENTRANT.
 */

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the int-returning exports. */
#define VINTREL_OK 0
#define VINTREL_ERR_INVALID_ARG (-1)
#define VINTREL_ERR_NO_CORE (-2)
#define VINTREL_ERR_EXISTS (-3)
#define VINTREL_ERR_STATE (-4)
#define VINTREL_ERR_REENTRANT (-5)

/* Video frames: I420 (Y plane, then U, then V), delivered at a fixed rate. */
#define VINTREL_VIDEO_WIDTH 640
#define VINTREL_VIDEO_HEIGHT 360
#define VINTREL_VIDEO_FPS 15
#define VINTREL_VIDEO_FORMAT "I420"
/* Audio: signed 16-bit little-endian mono samples in chunks of 20 ms. */
#define VINTREL_AUDIO_SAMPLE_RATE 16000
#define VINTREL_AUDIO_CHUNK_MS 20
#define VINTREL_AUDIO_FORMAT "pcm_s16le"
/* The user id of the looped-back stream (first text of data callbacks). */
#define VINTREL_LOOPBACK_USER "loopback"

/* Log levels: the code of log callbacks and the argument of setLogLevel;
 * lines below a core's level are not delivered. */
#define VINTREL_LOG_DEBUG 0
#define VINTREL_LOG_INFO 1
#define VINTREL_LOG_WARN 2
#define VINTREL_LOG_ERROR 3
#define VINTREL_LOG_NONE 4

/* Device notices: the code names the device. */
#define VINTREL_DEVICE_CAMERA 1
#define VINTREL_DEVICE_MICROPHONE 2
#define VINTREL_DEVICE_SPEAKER 3

/* Network notices: the code names the notice. */
#define VINTREL_NETWORK_CONNECTED 0
#define VINTREL_NETWORK_QUALITY 1
#define VINTREL_NETWORK_DISCONNECTED 2

/*
 * Log texts are JSON objects {"level": name, "data": {"msg": "[name]:line"}};
 * tagged lines read "[info]:qv_fp|first_video_frame" (the room's first frame)
 * and "[info]:face_detect|" followed by a JSON object (faces seen, when a
 * face vendor is configured).
 *
 * Core, device and network texts are JSON objects whose member "type" names
 * the event; core events carry code 0.
 */
#define VINTREL_CORE_INIT_SUCCESS "CORE_INIT_SUCCESS"
#define VINTREL_ROOM_START_SUCCESS "ROOM_START_SUCCESS"
#define VINTREL_ROOM_STOP_SUCCESS "ROOM_STOP_SUCCESS"
#define VINTREL_CORE_DESTROY_SUCCESS "CORE_DESTROY_SUCCESS"

/* (core, code, text): signal, network, log, core and device callbacks. A
 * signal callback gets each sent message back unchanged with code 0. */
typedef void (*VintrelCommonCallBack)(int core, int code, const signed char* text);
/* (core, user id, format, samples, length in bytes, sample rate). */
typedef void (*VintrelAudioDataCallBack)(int core,
                                         const signed char* user,
                                         const signed char* format,
                                         signed char* data,
                                         unsigned int length,
                                         unsigned int sample_rate);
/* (core, user id, format, frame, length in bytes, width, height, sequence
 * number of the frame in its room, from 0). */
typedef void (*VintrelVideoDataCallBack)(int core,
                                         const signed char* user,
                                         const signed char* format,
                                         signed char* data,
                                         unsigned int length,
                                         int width,
                                         int height,
                                         int sequence);

typedef int (*VintrelInitCoreFn)(int core, int app_type, const signed char* config);
typedef int (*VintrelDestroyCoreFn)(int core);
typedef int (*VintrelStartRoomFn)(int core, const signed char* room);
typedef int (*VintrelStopRoomFn)(int core);
typedef int (*VintrelSetLogLevelFn)(int core, int level);
typedef int (*VintrelSendAudioDataFn)(int core, const signed char* data, unsigned int length);
typedef int (*VintrelSendVideoDataFn)(int core,
                                      const signed char* data,
                                      unsigned int length,
                                      int width,
                                      int height);
/* The control texts are JSON objects with a boolean member "enable". */
typedef int (*VintrelDeviceCtrlFn)(int core, const signed char* control);
typedef int (*VintrelSendSignalMessageFn)(int core, const signed char* message);
typedef const char* (*VintrelGetVersionFn)(void);
typedef bool (*VintrelIsSupportFaceDetectFn)(void);
/* A JSON object; its optional string members are "vendor" and
 * "sticker_cache_path". Rooms entered afterwards report faces for a
 * non-empty vendor. */
typedef int (*VintrelSetFaceConfigFn)(const signed char* json);
/* A JSON object. */
typedef int (*VintrelSetCloudConfigFn)(const signed char* json);
typedef int (*VintrelDestroyAllFn)(void);
typedef int (*VintrelSetAppTypeFn)(int app_type);
typedef int (*VintrelRegisterCommonFn)(int core, VintrelCommonCallBack callback);
typedef int (*VintrelRegisterAudioFn)(int core, VintrelAudioDataCallBack callback);
typedef int (*VintrelRegisterVideoFn)(int core, VintrelVideoDataCallBack callback);

/* Every export with its pointer type, in the order the helper resolves
 * them: X(name, pointer type). The build reads its export list from here. */
#define VINTREL_EXPORT_LIST(X)                              \
  X(initCore, VintrelInitCoreFn)                            \
  X(destroyCore, VintrelDestroyCoreFn)                      \
  X(startRoom, VintrelStartRoomFn)                          \
  X(stopRoom, VintrelStopRoomFn)                            \
  X(setLogLevel, VintrelSetLogLevelFn)                      \
  X(sendAudioData, VintrelSendAudioDataFn)                  \
  X(sendVideoData, VintrelSendVideoDataFn)                  \
  X(setCameraCtrl, VintrelDeviceCtrlFn)                     \
  X(setMicphoneCtrl, VintrelDeviceCtrlFn)                   \
  X(setSpeakerCtrl, VintrelDeviceCtrlFn)                    \
  X(sendSignalMessage, VintrelSendSignalMessageFn)          \
  X(registerSignalCommonCallBack, VintrelRegisterCommonFn)  \
  X(registerNetworkCommonCallBack, VintrelRegisterCommonFn) \
  X(registerLogCommonCallBack, VintrelRegisterCommonFn)     \
  X(registerCoreCommonCallBack, VintrelRegisterCommonFn)    \
  X(registerAudioDataCallBack, VintrelRegisterAudioFn)      \
  X(registerVideoDataCallBack, VintrelRegisterVideoFn)      \
  X(registerDeviceCommonCallBack, VintrelRegisterCommonFn)  \
  X(getVersion, VintrelGetVersionFn)                        \
  X(isSupportFaceDetect, VintrelIsSupportFaceDetectFn)      \
  X(setFaceConfig, VintrelSetFaceConfigFn)                  \
  X(destroyAll, VintrelDestroyAllFn)                        \
  X(setCloudConfig, VintrelSetCloudConfigFn)                \
  X(setAppType, VintrelSetAppTypeFn)

#define VINTREL_EXPORT __attribute__((visibility("default")))

VINTREL_EXPORT int initCore(int core, int app_type, const signed char* config);
VINTREL_EXPORT int destroyCore(int core);
VINTREL_EXPORT int startRoom(int core, const signed char* room);
VINTREL_EXPORT int stopRoom(int core);
VINTREL_EXPORT int setLogLevel(int core, int level);
VINTREL_EXPORT int sendAudioData(int core, const signed char* data, unsigned int length);
VINTREL_EXPORT int sendVideoData(int core,
                                 const signed char* data,
                                 unsigned int length,
                                 int width,
                                 int height);
VINTREL_EXPORT int setCameraCtrl(int core, const signed char* control);
VINTREL_EXPORT int setMicphoneCtrl(int core, const signed char* control);
VINTREL_EXPORT int setSpeakerCtrl(int core, const signed char* control);
VINTREL_EXPORT int sendSignalMessage(int core, const signed char* message);
VINTREL_EXPORT const char* getVersion(void);
VINTREL_EXPORT bool isSupportFaceDetect(void);
/* Exported by the "1v1" variant only. */
VINTREL_EXPORT int setFaceConfig(const signed char* json);
VINTREL_EXPORT int setCloudConfig(const signed char* json);
VINTREL_EXPORT int destroyAll(void);
VINTREL_EXPORT int setAppType(int app_type);
VINTREL_EXPORT int registerSignalCommonCallBack(int core, VintrelCommonCallBack callback);
VINTREL_EXPORT int registerNetworkCommonCallBack(int core, VintrelCommonCallBack callback);
VINTREL_EXPORT int registerLogCommonCallBack(int core, VintrelCommonCallBack callback);
VINTREL_EXPORT int registerCoreCommonCallBack(int core, VintrelCommonCallBack callback);
VINTREL_EXPORT int registerAudioDataCallBack(int core, VintrelAudioDataCallBack callback);
VINTREL_EXPORT int registerVideoDataCallBack(int core, VintrelVideoDataCallBack callback);
VINTREL_EXPORT int registerDeviceCommonCallBack(int core, VintrelCommonCallBack callback);

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_VINTREL_VINTREL_H_ */
