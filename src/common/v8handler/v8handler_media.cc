// Page functions of "Vintrel": they drive the media library through the
// proxy and file the page's callback functions per core for the relay.

#include <string>

#include "src/common/util/util.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"
#include "src/common/v8handler/v8handler_media_values.h"
#include "src/common/media/vintrel_callback.h"
#include "src/common/vintrel_proxy.h"

namespace {

// Turns page calls into calls on the VintrelProxy of this browser and keeps one record per core in
// g_mapCoreId2Callback. onCallInitCore puts the context and browser into the record, and the
// register functions put the page's callbacks into its slots, in either order. Handlers that
// differ only in a name and a library method share their code: a constant TextCall or Registration
// describes each one, and CallWithText or RegisterChecked carries it out.
int Count(const CefV8ValueList& arguments) {
  return static_cast<int>(arguments.size());
}

// The library's texts are signed bytes; `text` must outlive the call.
const signed char* LibraryText(const std::string& text) {
  return reinterpret_cast<const signed char*>(text.c_str());
}

// Logs "<function> args_count < <minimum> <count>" when too few were given.
bool TooFew(const CefV8ValueList& arguments, size_t minimum, const char* function) {
  // The answer is true when the caller has to stop, so each use is followed directly by a return.
  if (arguments.size() >= minimum)
    return false;
  // The casts match the %d in the format, which reads an int from the variable arguments and not a
  // size_t. startRoom with one argument logs "startRoom args_count < 2 1".
  util::error("%s args_count < %d %d", function, static_cast<int>(minimum), Count(arguments));
  return true;
}

// The register functions' checks; answers true when the call stops here.
bool RegisterRejected(const CefV8ValueList& arguments, const char* function) {
  // The count is tested first, so a short list is logged as such and not as a wrong type. TooFew
  // has already written its own message.
  if (TooFew(arguments, 2, function))
    return true;
  if (ArgIsFunction(arguments, 1))
    return false;
  util::error("%s !arguments[1]->IsFunction()", function);
  return true;
}

// A function of (core, text); `event`, when set, is reported with the core
// and the text.
struct TextCall {
  // Used only in the log message for too few arguments.
  const char* function;
  // A pointer to a member function: methods with this signature can share CallWithText and differ
  // only in this field.
  void (VintrelProxy::*call)(int core, const signed char* text);
  const char* event;
};

const TextCall kStartRoom = {"startRoom", &VintrelProxy::startRoom, "call_startRoom"};
// Has no event, so sending a signal message is not reported; the same goes for kSetSpeakerCtrl.
const TextCall kSendSignalMessage = {"sendSignalMessage", &VintrelProxy::sendSignalMessage,
                                     nullptr};
const TextCall kSetCameraCtrl = {"setCameraCtrl", &VintrelProxy::setCameraCtrl,
                                 "call_setCameraCtrl"};
const TextCall kSetMicphoneCtrl = {"setMicphoneCtrl", &VintrelProxy::setMicphoneCtrl,
                                   "call_setMicphoneCtrl"};
const TextCall kSetSpeakerCtrl = {"setSpeakerCtrl", &VintrelProxy::setSpeakerCtrl, nullptr};

// True means that too few arguments were given and the library was not called; false means that
// the call was made.
bool CallWithText(CefRefPtr<CefBrowser> browser,
                  const CefV8ValueList& arguments,
                  const TextCall& call) {
  if (TooFew(arguments, 2, call.function))
    return true;
  // Direct indexing is allowed here because TooFew has made sure of two arguments.
  const int core = getCoreId(arguments[0]);
  // Kept in a named variable because LibraryText returns a pointer into it, which must stay valid
  // until the library call returns. An argument that is not a string is passed as an empty text.
  const std::string text = ArgText(arguments, 1);
  (VintrelProxy::getInstance(browser)->*call.call)(core, LibraryText(text));
  // Core 3 with the text "abc" is reported as "3 abc".
  if (call.event)
    util::render_sc_json(browser, call.event, std::to_string(core) + " " + text);
  return false;
}

// A register function: the page's function goes into its slot of the
// core's record, the library gets the relay's callback of that kind.
struct Registration {
  const char* function;
  // Names a field of VintrelCallback without naming a record, so that Register can apply it to the
  // record of whichever core the page gives.
  scoped_refptr<CefV8Value> VintrelCallback::*slot;
  // A plain function pointer, which the lambdas below convert to only because they capture
  // nothing. Whatever they need has to come in as a parameter.
  void (*hand_over)(VintrelProxy* proxy, int core);
};

// The library is given a fixed native callback, never the page's function. The page's function is
// kept in the core's record, in the slot named here.
const Registration kSignal = {"registerSignalCommonCallBack", &VintrelCallback::signal_common,
                              [](VintrelProxy* p, int core) {
                                p->registerSignalCommonCallBack(core, appSignalCommonCallback);
                              }};
const Registration kAudio = {
    "registerAudioDataCallBack", &VintrelCallback::audio_data,
    [](VintrelProxy* p, int core) { p->registerAudioDataCallBack(core, audioDataCallback); }};
const Registration kVideo = {
    "registerVideoDataCallBack", &VintrelCallback::video_data,
    [](VintrelProxy* p, int core) { p->registerVideoDataCallBack(core, videoDataCallback); }};
const Registration kDevice = {
    "registerDeviceCommonCallBack", &VintrelCallback::device_common,
    [](VintrelProxy* p, int core) { p->registerDeviceCommonCallBack(core, deviceCommonCallback); }};
const Registration kCore = {
    "registerCoreCommonCallBack", &VintrelCallback::core_common,
    [](VintrelProxy* p, int core) { p->registerCoreCommonCallBack(core, appCoreCommonCallback); }};
const Registration kNetwork = {"registerNetworkCommonCallBack", &VintrelCallback::network_common,
                               [](VintrelProxy* p, int core) {
                                 p->registerNetworkCommonCallBack(core, appNetworkCommonCallback);
                               }};
// The core whose log function last registered also gets the browser's
// "sc_msg" texts.
const Registration kLog = {"registerLogCommonCallBack", &VintrelCallback::log_common,
                           [](VintrelProxy* p, int core) {
                             // Registering for core 1 and then for core 2 leaves g_coreid at 2.
                             // The other registrations do not touch it.
                             g_coreid = core;
                             p->registerLogCommonCallBack(core, appLogCommonCallback);
                           }};

// Checks nothing itself: the caller must have made sure of two arguments, the second one a
// function.
bool Register(CefRefPtr<CefBrowser> browser,
              const CefV8ValueList& arguments,
              const Registration& registration) {
  const int core = getCoreId(arguments[0]);
  // operator[] creates the record if the core has none yet, so the page may register before
  // initCore. registration.slot is evaluated first and .* then picks that field of the record.
  // Registering again for the same core replaces the earlier function.
  g_mapCoreId2Callback[core].*registration.slot = arguments[1];
  // Comes after the slot is filled, so the page's function is already in place when the library
  // learns of the callback.
  registration.hand_over(VintrelProxy::getInstance(browser), core);
  return false;
}

// Joins the logged checks to Register. True means refused, with the reason logged under the
// function's own name, and false means registered.
bool RegisterChecked(CefRefPtr<CefBrowser> browser,
                     const CefV8ValueList& arguments,
                     const Registration& registration) {
  if (RegisterRejected(arguments, registration.function))
    return true;
  return Register(browser, arguments, registration);
}

void ConfigureFaceDetection(CefRefPtr<CefBrowser> browser, const std::string& vendor) {
  // Held in a local variable so that its bytes last through the library call. The folder is the
  // one below the download path where onCallDetectStickerExist looks for sticker archives.
  const std::string config = FaceConfigText(vendor, util::GetDownloadPath() + "stickers/");
  VintrelProxy::getInstance(browser)->setFaceConfig(LibraryText(config));
}

}  // namespace

void MyV8Handler::DestroyMediaCores() {
  // Only the library is told; the records in g_mapCoreId2Callback are not removed here.
  VintrelProxy::getInstance(browser_)->destroyAll();
}

bool MyV8Handler::onCallLoad(const CefString& name,
                             CefRefPtr<CefV8Value> object,
                             const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& retval,
                             CefString& exception) {
  // Without a path the library is not asked and retval stays unset, so the page can tell this from
  // a load that failed, which gives false.
  if (arguments.empty())
    return true;
  const bool loaded = VintrelProxy::getInstance(browser_)->loadVintrel(ArgText(arguments, 0));
  retval = CefV8Value::CreateBool(loaded);
  return true;
}

// Needs three arguments: the core, an integer and a text. The record is prepared first, then the
// core is started, the event reported and the face configuration handed over.
bool MyV8Handler::onCallInitCore(const CefString& name,
                                 CefRefPtr<CefV8Value> object,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval,
                                 CefString& exception) {
  if (arguments.size() < 3) {
    // Logged under the name "createCore", while the log line below says "initCore"; search for
    // both when tracing this call.
    util::error("createCore args_count < 3  %d", Count(arguments));
    return true;
  }
  const int core = getCoreId(arguments[0]);
  const int value = ArgInt(arguments, 1);
  const std::string text = ArgText(arguments, 2);
  util::log("initCore %d %d %s", core, value, text.c_str());
  // Creates the record or takes the one that an earlier register call made. Only the context and
  // browser are set, so functions registered before are kept.
  VintrelCallback& record = g_mapCoreId2Callback[core];
  record.context = context_;
  record.browser = browser_;
  // Called after the record has its context and browser, so that a callback arriving during the
  // start finds them set.
  VintrelProxy::getInstance(browser_)->initCore(core, value, LibraryText(text));
  // Set once the call has been made; no result of initCore is looked at.
  core_initialised_ = true;
  // Core 1 with the value 2 and the text "x" is reported as "1 2 x".
  util::render_sc_json(browser_, "call_initCore",
                       std::to_string(core) + " " + std::to_string(value) + " " + text);
  // Repeated for each core that is started, so a vendor chosen earlier through onSetFaceVendor is
  // applied again.
  ConfigureFaceDetection(browser_, face_vendor_);
  return false;
}

bool MyV8Handler::onCallDestroyCore(const CefString& name,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  if (TooFew(arguments, 1, "destroyCore"))
    return true;
  const int core = getCoreId(arguments[0]);
  util::log("destroyCore %d", core);
  // The record stays until the library reports the core destroyed.
  VintrelProxy::getInstance(browser_)->destroyCore(core);
  // Reports that the destruction was requested. The library's own notice that the core is gone is
  // separate from this.
  util::render_sc(browser_, "call_destroyCore", std::to_string(core));
  return false;
}

bool MyV8Handler::onCallStartRoom(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  // The logged name, the library method and the reported event all come from kStartRoom; the
  // handlers for signal messages, camera, microphone and speaker work the same way with their own
  // constants.
  return CallWithText(browser_, arguments, kStartRoom);
}

bool MyV8Handler::onCallStopRoom(const CefString& name,
                                 CefRefPtr<CefV8Value> object,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval,
                                 CefString& exception) {
  // Takes the core alone, which is why it can't go through CallWithText: that would insist on a
  // text as the second argument.
  if (TooFew(arguments, 1, "stopRoom"))
    return true;
  const int core = getCoreId(arguments[0]);
  VintrelProxy::getInstance(browser_)->stopRoom(core);
  util::render_sc(browser_, "call_stopRoom", std::to_string(core));
  return false;
}

bool MyV8Handler::onCallSendSignalMessage(const CefString& name,
                                          CefRefPtr<CefV8Value> object,
                                          const CefV8ValueList& arguments,
                                          CefRefPtr<CefV8Value>& retval,
                                          CefString& exception) {
  return CallWithText(browser_, arguments, kSendSignalMessage);
}

bool MyV8Handler::onCallSendAudioData(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  if (TooFew(arguments, 3, "sendAudioData"))
    return true;
  if (!Arg(arguments, 1)->IsArrayBuffer()) {
    util::error("sendAudioData arguments[1] is not arrayBuffer");
    return true;
  }
  return false;
}

bool MyV8Handler::onCallSendVideoData(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  return false;
}

bool MyV8Handler::onCallSetCameraCtrl(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  return CallWithText(browser_, arguments, kSetCameraCtrl);
}

bool MyV8Handler::onCallSetMicphoneCtrl(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  return CallWithText(browser_, arguments, kSetMicphoneCtrl);
}

bool MyV8Handler::onCallSetSpeakerCtrl(const CefString& name,
                                       CefRefPtr<CefV8Value> object,
                                       const CefV8ValueList& arguments,
                                       CefRefPtr<CefV8Value>& retval,
                                       CefString& exception) {
  // Unlike the camera and microphone calls, this one leaves no event behind, as its constant has
  // none.
  return CallWithText(browser_, arguments, kSetSpeakerCtrl);
}

bool MyV8Handler::onCallSetLogLevel(const CefString& name,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  if (TooFew(arguments, 2, "setLogLevel"))
    return true;
  // ArgInt reads anything but an int as 0, so a level passed as the string "3" reaches the library
  // as 0.
  VintrelProxy::getInstance(browser_)->setLogLevel(getCoreId(arguments[0]), ArgInt(arguments, 1));
  return false;
}

bool MyV8Handler::onCallRegisterSignalCommonCallBack(const CefString& name,
                                                     CefRefPtr<CefV8Value> object,
                                                     const CefV8ValueList& arguments,
                                                     CefRefPtr<CefV8Value>& retval,
                                                     CefString& exception) {
  // Expects the core and a function. The function replaces the one that the core's signal slot
  // held before; the slots of other kinds and other cores are unaffected.
  return RegisterChecked(browser_, arguments, kSignal);
}

bool MyV8Handler::onCallRegisterAudioDataCallBack(const CefString& name,
                                                  CefRefPtr<CefV8Value> object,
                                                  const CefV8ValueList& arguments,
                                                  CefRefPtr<CefV8Value>& retval,
                                                  CefString& exception) {
  return RegisterChecked(browser_, arguments, kAudio);
}

bool MyV8Handler::onCallRegisterVideoDataCallBack(const CefString& name,
                                                  CefRefPtr<CefV8Value> object,
                                                  const CefV8ValueList& arguments,
                                                  CefRefPtr<CefV8Value>& retval,
                                                  CefString& exception) {
  return RegisterChecked(browser_, arguments, kVideo);
}

bool MyV8Handler::onCallRegisterDeviceCommonCallBack(const CefString& name,
                                                     CefRefPtr<CefV8Value> object,
                                                     const CefV8ValueList& arguments,
                                                     CefRefPtr<CefV8Value>& retval,
                                                     CefString& exception) {
  // The only register function that refuses its arguments without a word.
  if (arguments.size() < 2 || !ArgIsFunction(arguments, 1))
    return true;
  // Goes to Register directly, as the checks above have already met its conditions;
  // RegisterChecked would add the log messages.
  return Register(browser_, arguments, kDevice);
}

bool MyV8Handler::onCallRegisterCoreCommonCallBack(const CefString& name,
                                                   CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments,
                                                   CefRefPtr<CefV8Value>& retval,
                                                   CefString& exception) {
  return RegisterChecked(browser_, arguments, kCore);
}

bool MyV8Handler::onCallRegisterNetworkCommonCallBack(const CefString& name,
                                                      CefRefPtr<CefV8Value> object,
                                                      const CefV8ValueList& arguments,
                                                      CefRefPtr<CefV8Value>& retval,
                                                      CefString& exception) {
  return RegisterChecked(browser_, arguments, kNetwork);
}

bool MyV8Handler::onCallRegisterLogCommonCallBack(const CefString& name,
                                                  CefRefPtr<CefV8Value> object,
                                                  const CefV8ValueList& arguments,
                                                  CefRefPtr<CefV8Value>& retval,
                                                  CefString& exception) {
  // Besides filling the log slot, this makes the core the current g_coreid, through the function
  // stored in kLog.
  return RegisterChecked(browser_, arguments, kLog);
}

bool MyV8Handler::onCallIsSupportFaceDetect(const CefString& name,
                                            CefRefPtr<CefV8Value> object,
                                            const CefV8ValueList& arguments,
                                            CefRefPtr<CefV8Value>& retval,
                                            CefString& exception) {
  // Reads no arguments and needs no core: the question is put to the library as a whole.
  retval = CefV8Value::CreateBool(VintrelProxy::getInstance(browser_)->isSupportFaceDetect());
  return true;
}

bool MyV8Handler::onSetFaceVendor(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  // Stored before it is applied, because onCallInitCore reads it again for each core started
  // later. A call without arguments replaces the earlier vendor with an empty one.
  face_vendor_ = ArgText(arguments, 0);
  // Applied at once, whether or not a core has been started yet.
  ConfigureFaceDetection(browser_, face_vendor_);
  return true;
}
