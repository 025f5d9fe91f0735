#ifndef SRC_COMMON_VINTREL_PROXY_H_
#define SRC_COMMON_VINTREL_PROXY_H_

#include <string>

#include "include/cef_browser.h"
#include "platform/vintrel/vintrel.h"

// The real-time media library, loaded at run time from the framework of a
// library type ("1v1" or "internationalization") and called through its C
// exports. Failures are reported to the browser process as events; a call of
// a missing export does nothing. Renderer main thread only.
class VintrelProxy {
 public:
  // The one instance; every call replaces the browser that reports go to.
  static VintrelProxy* getInstance(scoped_refptr<CefBrowser> browser);

  // For tests only: the folder that stands for the helper module's folder
  // when the framework paths are built; empty restores the real one.
  static void setExeFolderForTesting(const std::string& folder);

  VintrelProxy(const VintrelProxy&) = delete;
  VintrelProxy& operator=(const VintrelProxy&) = delete;

  void setBrowser(scoped_refptr<CefBrowser> browser);
  // True when the type's framework is loaded (or already was).
  bool loadVintrel(const std::string& type);
  // Forgets the loaded framework without unloading it.
  void reset();
  bool initFunc();
  void* getFunc(const std::string& name);

  void initCore(int core, int value, const signed char* text);
  void destroyCore(int core);
  void startRoom(int core, const signed char* text);
  void stopRoom(int core);
  void setLogLevel(int core, int level);
  void setCameraCtrl(int core, const signed char* text);
  void setMicphoneCtrl(int core, const signed char* text);
  void setSpeakerCtrl(int core, const signed char* text);
  void sendSignalMessage(int core, const signed char* text);
  void registerSignalCommonCallBack(int core, VintrelCommonCallBack callback);
  void registerNetworkCommonCallBack(int core, VintrelCommonCallBack callback);
  void registerLogCommonCallBack(int core, VintrelCommonCallBack callback);
  void registerCoreCommonCallBack(int core, VintrelCommonCallBack callback);
  void registerAudioDataCallBack(int core, VintrelAudioDataCallBack callback);
  void registerVideoDataCallBack(int core, VintrelVideoDataCallBack callback);
  void registerDeviceCommonCallBack(int core, VintrelCommonCallBack callback);
  // True also when no framework or no such export is there.
  bool isSupportFaceDetect();
  void setFaceConfig(const signed char* json);
  void destroyAll();

 private:
  struct Functions {
#define VINTREL_PROXY_SLOT(name, type) type name = nullptr;
    VINTREL_EXPORT_LIST(VINTREL_PROXY_SLOT)
#undef VINTREL_PROXY_SLOT
  };

  VintrelProxy() = default;

  // Loads the default type when nothing is loaded; answers the export.
  template <typename Fn>
  Fn loaded(Fn Functions::*slot);
  template <typename Fn>
  void resolve(Fn Functions::*slot, const char* name);
  std::string frameworkPath(const std::string& type) const;
  void report(const std::string& event, const std::string& data);

  scoped_refptr<CefBrowser> browser_;
  std::string type_;
  void* handle_ = nullptr;
  Functions functions_;
};

#endif  // SRC_COMMON_VINTREL_PROXY_H_
