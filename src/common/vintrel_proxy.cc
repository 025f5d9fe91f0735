/*
 * Opens one of two media frameworks at run time, fills a table of function pointers from its
 * exports and forwards calls through that table. A forwarded call goes through loaded(), which
 * first loads the "1v1" type if no type is recorded, and is skipped when its slot is null. type_,
 * handle_ and functions_ describe the same library and change together: a failed load leaves all
 * three empty. Failures are sent to the browser most recently set.
 */
#include "src/common/vintrel_proxy.h"

#include <dlfcn.h>
#include <errno.h>

#include <cstdio>

#include "src/common/util/config.h"
#include "src/common/util/util.h"

namespace {

// These two names are the accepted types; the first is also the default that loaded() picks.
constexpr char kType1v1[] = "1v1";
constexpr char kTypeInternational[] = "internationalization";
// Four steps up from the helper's folder: /A.app/Contents/Frameworks/H.app/Contents/MacOS leads to
// /A.app/Contents, and then down into its Frameworks folder.
constexpr char kFrameworksFromExe[] = "/../../../../Frameworks/";

std::string& ExeFolderForTesting() {
  // A local static is built on first use, so it is ready however early a test sets it.
  static std::string folder;
  return folder;
}

}  // namespace

VintrelProxy* VintrelProxy::getInstance(scoped_refptr<CefBrowser> browser) {
  static VintrelProxy proxy;
  proxy.setBrowser(browser);
  return &proxy;
}

void VintrelProxy::setExeFolderForTesting(const std::string& folder) {
  ExeFolderForTesting() = folder;
}

void VintrelProxy::setBrowser(scoped_refptr<CefBrowser> browser) {
  browser_ = browser;
}

bool VintrelProxy::loadVintrel(const std::string& type) {
  // The comparison is exact, so "1V1" is reported and refused. This happens before reset(), and a
  // library that is already loaded stays in use.
  if (type != kTypeInternational && type != kType1v1) {
    report("bridge_vintreldll_type_error", type);
    return false;
  }
  if (type == type_ && handle_)
    return true;
  // The old pointers go before the new library is tried. If a switch from "1v1" to
  // "internationalization" fails, nothing is loaded, and the next forwarded call tries "1v1"
  // again.
  reset();
  const std::string path = frameworkPath(type);
  // dlopen is not required to set errno; clearing it keeps an older error out of the report, where
  // 0 then means that none was set.
  errno = 0;
  // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_GLOBAL offers
  // the library's symbols to libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    // Saved at once, because dlerror and the logging may change errno.
    const int load_errno = errno;
    const char* reason = dlerror();
    util::error("load media library %s failed: %s", path.c_str(), reason ? reason : "");
    char data[128];
    std::snprintf(data, sizeof(data), "type = %s err= %d", type.c_str(), load_errno);
    report("bridge_vintreldll_load_fail", data);
    return false;
  }
  // handle_ must be set before initFunc, since getFunc looks symbols up through it.
  type_ = type;
  handle_ = handle;
  initFunc();
  return true;
}

void VintrelProxy::reset() {
  type_.clear();
  handle_ = nullptr;
  functions_ = Functions();
}

bool VintrelProxy::initFunc() {
// The stringised name is the symbol to look up, so each slot must be named exactly like its
// export. A missing one leaves a null slot and the rest are still resolved.
#define VINTREL_PROXY_RESOLVE(name, type) resolve(&Functions::name, #name);
  VINTREL_EXPORT_LIST(VINTREL_PROXY_RESOLVE)
#undef VINTREL_PROXY_RESOLVE
  return true;
}

void* VintrelProxy::getFunc(const std::string& name) {
  // A null handle would make dlsym search the whole process.
  void* address = handle_ ? dlsym(handle_, name.c_str()) : nullptr;
  if (!address)
    report("bridge_vintreldll_getfunc_fail", name);
  return address;
}

void VintrelProxy::initCore(int core, int value, const signed char* text) {
  // The pointer is passed on without a copy, and the arguments are dropped when the slot is null.
  if (auto function = loaded(&Functions::initCore))
    function(core, value, text);
}

void VintrelProxy::destroyCore(int core) {
  if (auto function = loaded(&Functions::destroyCore))
    function(core);
}

void VintrelProxy::startRoom(int core, const signed char* text) {
  if (auto function = loaded(&Functions::startRoom))
    function(core, text);
}

void VintrelProxy::stopRoom(int core) {
  if (auto function = loaded(&Functions::stopRoom))
    function(core);
}

void VintrelProxy::setLogLevel(int core, int level) {
  if (auto function = loaded(&Functions::setLogLevel))
    function(core, level);
}

void VintrelProxy::setCameraCtrl(int core, const signed char* text) {
  if (auto function = loaded(&Functions::setCameraCtrl))
    function(core, text);
}

void VintrelProxy::setMicphoneCtrl(int core, const signed char* text) {
  if (auto function = loaded(&Functions::setMicphoneCtrl))
    function(core, text);
}

void VintrelProxy::setSpeakerCtrl(int core, const signed char* text) {
  if (auto function = loaded(&Functions::setSpeakerCtrl))
    function(core, text);
}

void VintrelProxy::sendSignalMessage(int core, const signed char* text) {
  if (auto function = loaded(&Functions::sendSignalMessage))
    function(core, text);
}

void VintrelProxy::registerSignalCommonCallBack(int core, VintrelCommonCallBack callback) {
  if (auto function = loaded(&Functions::registerSignalCommonCallBack))
    function(core, callback);
}

void VintrelProxy::registerNetworkCommonCallBack(int core, VintrelCommonCallBack callback) {
  if (auto function = loaded(&Functions::registerNetworkCommonCallBack))
    function(core, callback);
}

void VintrelProxy::registerLogCommonCallBack(int core, VintrelCommonCallBack callback) {
  if (auto function = loaded(&Functions::registerLogCommonCallBack))
    function(core, callback);
}

void VintrelProxy::registerCoreCommonCallBack(int core, VintrelCommonCallBack callback) {
  if (auto function = loaded(&Functions::registerCoreCommonCallBack))
    function(core, callback);
}

void VintrelProxy::registerAudioDataCallBack(int core, VintrelAudioDataCallBack callback) {
  if (auto function = loaded(&Functions::registerAudioDataCallBack))
    function(core, callback);
}

void VintrelProxy::registerVideoDataCallBack(int core, VintrelVideoDataCallBack callback) {
  if (auto function = loaded(&Functions::registerVideoDataCallBack))
    function(core, callback);
}

void VintrelProxy::registerDeviceCommonCallBack(int core, VintrelCommonCallBack callback) {
  if (auto function = loaded(&Functions::registerDeviceCommonCallBack))
    function(core, callback);
}

bool VintrelProxy::isSupportFaceDetect() {
  auto function = loaded(&Functions::isSupportFaceDetect);
  if (!function)
    return true;
  // Only the low bit is defined across the library's builds.
  return (static_cast<unsigned char>(function()) & 1) != 0;
}

void VintrelProxy::setFaceConfig(const signed char* json) {
  if (auto function = loaded(&Functions::setFaceConfig))
    function(json);
}

void VintrelProxy::destroyAll() {
  // With nothing loaded, this too loads the default library first. The table is kept afterwards,
  // so later calls reach the same library.
  if (auto function = loaded(&Functions::destroyAll))
    function();
}

template <typename Fn>
Fn VintrelProxy::loaded(Fn Functions::*slot) {
  // A failed load leaves type_ empty, so each later call tries again and reports again.
  if (type_.empty())
    loadVintrel(kType1v1);
  // Read only after loading, which replaces the table; this is why callers pass a member pointer
  // and not the slot's value.
  return functions_.*slot;
}

template <typename Fn>
void VintrelProxy::resolve(Fn Functions::*slot, const char* name) {
  functions_.*slot = reinterpret_cast<Fn>(getFunc(name));
}

std::string VintrelProxy::frameworkPath(const std::string& type) const {
  const std::string& folder_for_testing = ExeFolderForTesting();
  const std::string folder = folder_for_testing.empty() ? util::GetExePath() : folder_for_testing;
  // Every type but "1v1" gets the second name; loadVintrel has already refused unknown ones.
  const std::string framework =
      type == kType1v1 ? "vintrel_mac_framework" : "vintrel_mac_framework2";
  return folder + kFrameworksFromExe + framework + ".framework/" + framework;
}

void VintrelProxy::report(const std::string& event, const std::string& data) {
  util::render_sc(browser_, event, data);
}
