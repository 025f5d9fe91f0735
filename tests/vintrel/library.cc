#include "tests/vintrel/library.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace vintrel_test {

namespace {

template <typename Fn>
void Resolve(const Library& library, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(library.Symbol(name));
}

}  // namespace

const std::vector<std::string>& ExportNames() {
  static const std::vector<std::string> names = {
      "initCore",
      "destroyCore",
      "startRoom",
      "stopRoom",
      "setLogLevel",
      "sendAudioData",
      "sendVideoData",
      "setCameraCtrl",
      "setMicphoneCtrl",
      "setSpeakerCtrl",
      "sendSignalMessage",
      "registerSignalCommonCallBack",
      "registerNetworkCommonCallBack",
      "registerLogCommonCallBack",
      "registerCoreCommonCallBack",
      "registerAudioDataCallBack",
      "registerVideoDataCallBack",
      "registerDeviceCommonCallBack",
      "getVersion",
      "isSupportFaceDetect",
      "setFaceConfig",
      "destroyAll",
      "setCloudConfig",
      "setAppType",
  };
  return names;
}

std::string Library::PathOf(const std::string& type) {
  const std::string framework =
      type == "internationalization" ? "vintrel_mac_framework2" : "vintrel_mac_framework";
  return std::string(QUORVAT_HELPER_MACOS_DIR) + "/../../../../Frameworks/" + framework +
         ".framework/" + framework;
}

Library Library::Open(const std::string& type) {
  Library library;
  library.handle = dlopen(PathOf(type).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library.handle) {
    ADD_FAILURE() << "cannot load " << PathOf(type) << ": " << dlerror();
    return library;
  }
  Resolve(library, "initCore", &library.initCore);
  Resolve(library, "destroyCore", &library.destroyCore);
  Resolve(library, "startRoom", &library.startRoom);
  Resolve(library, "stopRoom", &library.stopRoom);
  Resolve(library, "setLogLevel", &library.setLogLevel);
  Resolve(library, "sendAudioData", &library.sendAudioData);
  Resolve(library, "sendVideoData", &library.sendVideoData);
  Resolve(library, "setCameraCtrl", &library.setCameraCtrl);
  Resolve(library, "setMicphoneCtrl", &library.setMicphoneCtrl);
  Resolve(library, "setSpeakerCtrl", &library.setSpeakerCtrl);
  Resolve(library, "sendSignalMessage", &library.sendSignalMessage);
  Resolve(library, "getVersion", &library.getVersion);
  Resolve(library, "isSupportFaceDetect", &library.isSupportFaceDetect);
  Resolve(library, "setFaceConfig", &library.setFaceConfig);
  Resolve(library, "setCloudConfig", &library.setCloudConfig);
  Resolve(library, "destroyAll", &library.destroyAll);
  Resolve(library, "setAppType", &library.setAppType);
  Resolve(library, "registerSignalCommonCallBack", &library.registerSignalCommonCallBack);
  Resolve(library, "registerNetworkCommonCallBack", &library.registerNetworkCommonCallBack);
  Resolve(library, "registerLogCommonCallBack", &library.registerLogCommonCallBack);
  Resolve(library, "registerCoreCommonCallBack", &library.registerCoreCommonCallBack);
  Resolve(library, "registerAudioDataCallBack", &library.registerAudioDataCallBack);
  Resolve(library, "registerVideoDataCallBack", &library.registerVideoDataCallBack);
  Resolve(library, "registerDeviceCommonCallBack", &library.registerDeviceCommonCallBack);
  return library;
}

void* Library::Symbol(const std::string& name) const {
  return handle ? dlsym(handle, name.c_str()) : nullptr;
}

}  // namespace vintrel_test
