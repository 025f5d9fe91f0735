/*
 * Gives a test page JavaScript functions that drive VintrelProxy. InstallPageBridge puts two
 * objects into a context, and one shared handler receives their calls and picks the action by
 * function name. Register calls store the page's function in g_mapCoreId2Callback under the core
 * id and register a native callback with the library. initCore adds the context and browser to the
 * same record.
 */
#include "tests/media/page_bridge.h"

#include <map>
#include <string>

#include "include/cef_task.h"
#include "src/common/media/vintrel_callback.h"
#include "src/common/vintrel_proxy.h"

namespace media_test {
namespace {

using Slot = scoped_refptr<CefV8Value> VintrelCallback::*;

// Ties a register function to the record member that keeps the page's function and to the proxy
// call that registers the matching native callback.
struct Registration {
  Slot slot;
  void (*file)(VintrelProxy* proxy, int core);
};

// Built on first use and never freed, so the returned reference stays valid until the process
// ends.
const std::map<std::string, Registration>& Registrations() {
  static const auto* registrations = new std::map<std::string, Registration>{
      {"registerVideoDataCallBack",
       {&VintrelCallback::video_data,
        [](VintrelProxy* p, int core) { p->registerVideoDataCallBack(core, videoDataCallback); }}},
      {"registerAudioDataCallBack",
       {&VintrelCallback::audio_data,
        [](VintrelProxy* p, int core) { p->registerAudioDataCallBack(core, audioDataCallback); }}},
      {"registerSignalCommonCallBack",
       {&VintrelCallback::signal_common,
        [](VintrelProxy* p, int core) {
          p->registerSignalCommonCallBack(core, appSignalCommonCallback);
        }}},
      {"registerDeviceCommonCallBack",
       {&VintrelCallback::device_common,
        [](VintrelProxy* p, int core) {
          p->registerDeviceCommonCallBack(core, deviceCommonCallback);
        }}},
      {"registerNetworkCommonCallBack",
       {&VintrelCallback::network_common,
        [](VintrelProxy* p, int core) {
          p->registerNetworkCommonCallBack(core, appNetworkCommonCallback);
        }}},
      {"registerLogCommonCallBack",
       {&VintrelCallback::log_common,
        [](VintrelProxy* p, int core) {
          // Unlike the other entries, this one also sets a global, so the last core to register a
          // log callback is the one in g_coreid.
          g_coreid = core;
          p->registerLogCommonCallBack(core, appLogCommonCallback);
        }}},
      {"registerCoreCommonCallBack",
       {&VintrelCallback::core_common,
        [](VintrelProxy* p, int core) {
          p->registerCoreCommonCallBack(core, appCoreCommonCallback);
        }}},
  };
  return *registrations;
}

// The pointer is good while the string lives. A temporary passed here lasts until the end of the
// full expression, which covers the proxy call it is an argument of.
const signed char* S(const std::string& text) {
  return reinterpret_cast<const signed char*>(text.c_str());
}

class PageBridge : public CefV8Handler {
 public:
  // The two Probe functions return true with a value. Calls into the library end in false with
  // retval unset, so their results do not reach the page.
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    const std::string function = name.ToString();
    // Answered before the argument check because it takes no core id.
    if (function == "onRenderer") {
      retval = CefV8Value::CreateBool(CefCurrentlyOn(TID_RENDERER));
      return true;
    }
    if (arguments.empty())
      return false;
    const int core = arguments[0]->GetIntValue();
    const std::string text = arguments.size() > 1 ? arguments[1]->GetStringValue().ToString() : "";
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    // Passing the browser also makes it the one that the proxy sends its reports to.
    VintrelProxy* proxy = VintrelProxy::getInstance(context->GetBrowser());
    if (function == "filed") {
      // Looks with count, since operator[] would create the very record being asked about.
      retval = CefV8Value::CreateBool(g_mapCoreId2Callback.count(core) > 0);
      return true;
    }
    const auto registration = Registrations().find(function);
    if (registration != Registrations().end()) {
      // Creates the record if there is none, so a page may register before initCore. The slot is
      // filled before the native callback is registered, so that a callback finds the page's
      // function in place.
      g_mapCoreId2Callback[core].*(registration->second.slot) = arguments.at(1);
      registration->second.file(proxy, core);
    } else if (function == "initCore") {
      // Keeps the functions already registered for this core. Context and browser are set before
      // the call because the library can report from inside initCore.
      VintrelCallback& record = g_mapCoreId2Callback[core];
      record.context = context;
      record.browser = context->GetBrowser();
      proxy->initCore(core, arguments.at(1)->GetIntValue(),
                      S(arguments.at(2)->GetStringValue().ToString()));
    } else if (function == "destroyCore") {
      // The record is not erased here; Probe.filed(core) shows the page whether it is still there.
      proxy->destroyCore(core);
    } else if (function == "startRoom") {
      proxy->startRoom(core, S(text));
    } else if (function == "stopRoom") {
      proxy->stopRoom(core);
    } else if (function == "sendSignalMessage") {
      proxy->sendSignalMessage(core, S(text));
    } else if (function == "setCameraCtrl") {
      proxy->setCameraCtrl(core, S(text));
    }
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(PageBridge);
};

// Every function gets the same handler, which tells them apart by the name given here, so the
// names must match those Execute compares with.
void AddObject(CefRefPtr<CefV8Value> global,
               CefRefPtr<CefV8Handler> handler,
               const char* object_name,
               std::initializer_list<std::string> functions) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  for (const std::string& function : functions)
    object->SetValue(function, CefV8Value::CreateFunction(function, handler),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  global->SetValue(object_name, object, V8_PROPERTY_ATTRIBUTE_NONE);
}

}  // namespace

void InstallPageBridge(CefRefPtr<CefV8Context> context) {
  CefRefPtr<CefV8Handler> handler = new PageBridge();
  // V8 objects and functions can be created only inside an entered context; the Exit below has to
  // balance this.
  context->Enter();
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  AddObject(
      global, handler, "Vintrel",
      {"initCore", "destroyCore", "startRoom", "stopRoom", "sendSignalMessage", "setCameraCtrl",
       "registerVideoDataCallBack", "registerAudioDataCallBack", "registerSignalCommonCallBack",
       "registerDeviceCommonCallBack", "registerNetworkCommonCallBack", "registerLogCommonCallBack",
       "registerCoreCommonCallBack"});
  AddObject(global, handler, "Probe", {"filed", "onRenderer"});
  context->Exit();
}

}  // namespace media_test
