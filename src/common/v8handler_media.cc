// Page functions of "Vintrel". The media library is not bridged yet: every
// function checks its arguments as it will, then answers as it does when no
// library can be loaded (nothing reaches a library, no callback is filed).

#include "src/common/util/util.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler_args.h"

namespace {

// The cast narrows size_t to the int that %d takes in the log calls.
int Count(const CefV8ValueList& arguments) {
  return static_cast<int>(arguments.size());
}

// Logs "<function> args_count < <minimum> <count>" when too few were given.
bool TooFew(const CefV8ValueList& arguments, size_t minimum, const char* function) {
  // The minimum is inclusive: with a minimum of 2, two arguments pass in silence, while one logs
  // "startRoom args_count < 2 1" and answers true. Extra arguments are not an error.
  if (arguments.size() >= minimum)
    return false;
  // Both numbers go through a variadic call, where nothing converts them; a size_t passed for %d
  // would be undefined behaviour.
  util::error("%s args_count < %d %d", function, static_cast<int>(minimum), Count(arguments));
  return true;
}

// The register functions' checks; answers true when the call stops here.
bool RegisterRejected(const CefV8ValueList& arguments, const char* function) {
  // The count is tested before the type, so that index 1 is known to exist when ArgIsFunction
  // looks at it. A short list is logged once, by TooFew, and not a second time as a wrong type.
  if (TooFew(arguments, 2, function))
    return true;
  // False means that the checks passed. The register functions return this as it stands, so false
  // from them says the arguments were good, not that a callback is held.
  if (ArgIsFunction(arguments, 1))
    return false;
  util::error("%s !arguments[1]->IsFunction()", function);
  return true;
}

}  // namespace

// Nothing is held here that needs releasing. core_initialised_ keeps its value.
void MyV8Handler::DestroyMediaCores() {}

bool MyV8Handler::onCallLoad(const CefString& name,
                             CefRefPtr<CefV8Value> object,
                             const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& retval,
                             CefString& exception) {
  // Called without arguments, the function leaves retval as the caller set it; with one or more it
  // answers false, the "not loaded" result, without reading the requested type. The return value
  // is true in both cases, so only retval tells them apart.
  if (!arguments.empty())
    retval = CefV8Value::CreateBool(false);
  return true;
}

bool MyV8Handler::onCallInitCore(const CefString& name,
                                 CefRefPtr<CefV8Value> object,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval,
                                 CefString& exception) {
  // This check does not go through TooFew, because its log line names "createCore" rather than the
  // page function and has two spaces before the count. With two arguments it logs "createCore
  // args_count < 3  2" and core_initialised_ stays as it was.
  if (arguments.size() < 3) {
    util::error("createCore args_count < 3  %d", Count(arguments));
    return true;
  }
  // Three arguments of whatever type are enough to set the flag; their values are not read. No
  // function in this group clears it again, onCallDestroyCore and DestroyMediaCores included.
  core_initialised_ = true;
  return false;
}

bool MyV8Handler::onCallDestroyCore(const CefString& name,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  // The return values follow one pattern from here on: true when the arguments were refused, false
  // when they were accepted. retval is not set in either case, so the page gets no result value
  // from this function.
  return TooFew(arguments, 1, "destroyCore");
}

bool MyV8Handler::onCallStartRoom(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  // Only the count is checked; the types of both arguments are left alone. A single argument is
  // refused with a log line, and two or more give false.
  return TooFew(arguments, 2, "startRoom");
}

bool MyV8Handler::onCallStopRoom(const CefString& name,
                                 CefRefPtr<CefV8Value> object,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval,
                                 CefString& exception) {
  // One argument is enough, and an empty list logs "stopRoom args_count < 1 0".
  return TooFew(arguments, 1, "stopRoom");
}

bool MyV8Handler::onCallSendSignalMessage(const CefString& name,
                                          CefRefPtr<CefV8Value> object,
                                          const CefV8ValueList& arguments,
                                          CefRefPtr<CefV8Value>& retval,
                                          CefString& exception) {
  // Both arguments must be present, but a value of the wrong type in either place still passes.
  return TooFew(arguments, 2, "sendSignalMessage");
}

bool MyV8Handler::onCallSendAudioData(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  // Three arguments are required although only the second is looked at. The count comes first so
  // that the type test below reads an argument that was really given.
  if (TooFew(arguments, 3, "sendAudioData"))
    return true;
  // Index 1 is the second argument. A string or a number there is refused with its own log line,
  // which tells this case from a short list; the first and third arguments are not tested.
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
  // Unlike the audio function, this one has no checks and no log line: every argument list, the
  // empty one included, gives false.
  return false;
}

bool MyV8Handler::onCallSetCameraCtrl(const CefString& name,
                                      CefRefPtr<CefV8Value> object,
                                      const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval,
                                      CefString& exception) {
  // The three device controls share this rule: fewer than two arguments are logged under the
  // function's own name and refused, and the contents of the second are not parsed.
  return TooFew(arguments, 2, "setCameraCtrl");
}

bool MyV8Handler::onCallSetMicphoneCtrl(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  // The logged name keeps the spelling "Micphone", the same as in the method and in the library's
  // export, so a search for it finds all three.
  return TooFew(arguments, 2, "setMicphoneCtrl");
}

bool MyV8Handler::onCallSetSpeakerCtrl(const CefString& name,
                                       CefRefPtr<CefV8Value> object,
                                       const CefV8ValueList& arguments,
                                       CefRefPtr<CefV8Value>& retval,
                                       CefString& exception) {
  // Two arguments give false and one gives true, as for the camera and microphone controls.
  return TooFew(arguments, 2, "setSpeakerCtrl");
}

bool MyV8Handler::onCallSetLogLevel(const CefString& name,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  // The level itself is not checked for type or range; only its presence counts.
  return TooFew(arguments, 2, "setLogLevel");
}

bool MyV8Handler::onCallRegisterSignalCommonCallBack(const CefString& name,
                                                     CefRefPtr<CefV8Value> object,
                                                     const CefV8ValueList& arguments,
                                                     CefRefPtr<CefV8Value>& retval,
                                                     CefString& exception) {
  // The second argument must be a function. With a string there the log reads
  // "registerSignalCommonCallBack !arguments[1]->IsFunction()" and the answer is true. The
  // function value is not stored, so it is not kept alive by this call.
  return RegisterRejected(arguments, "registerSignalCommonCallBack");
}

bool MyV8Handler::onCallRegisterAudioDataCallBack(const CefString& name,
                                                  CefRefPtr<CefV8Value> object,
                                                  const CefV8ValueList& arguments,
                                                  CefRefPtr<CefV8Value>& retval,
                                                  CefString& exception) {
  // The name passed on appears only in the log lines; the test is the same for each register
  // function that uses RegisterRejected.
  return RegisterRejected(arguments, "registerAudioDataCallBack");
}

bool MyV8Handler::onCallRegisterVideoDataCallBack(const CefString& name,
                                                  CefRefPtr<CefV8Value> object,
                                                  const CefV8ValueList& arguments,
                                                  CefRefPtr<CefV8Value>& retval,
                                                  CefString& exception) {
  // As with audio, only the callback's type is checked and not the first argument's.
  return RegisterRejected(arguments, "registerVideoDataCallBack");
}

bool MyV8Handler::onCallRegisterDeviceCommonCallBack(const CefString& name,
                                                     CefRefPtr<CefV8Value> object,
                                                     const CefV8ValueList& arguments,
                                                     CefRefPtr<CefV8Value>& retval,
                                                     CefString& exception) {
  // The same two conditions as RegisterRejected, but without log lines, so a refused device
  // callback shows only in the return value. The || stops at a short list, which keeps
  // ArgIsFunction from being asked about a missing argument.
  return arguments.size() < 2 || !ArgIsFunction(arguments, 1);
}

bool MyV8Handler::onCallRegisterCoreCommonCallBack(const CefString& name,
                                                   CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments,
                                                   CefRefPtr<CefV8Value>& retval,
                                                   CefString& exception) {
  // A refusal is logged once, for the count or for the type, never for both.
  return RegisterRejected(arguments, "registerCoreCommonCallBack");
}

bool MyV8Handler::onCallRegisterNetworkCommonCallBack(const CefString& name,
                                                      CefRefPtr<CefV8Value> object,
                                                      const CefV8ValueList& arguments,
                                                      CefRefPtr<CefV8Value>& retval,
                                                      CefString& exception) {
  // Exactly two arguments with a function in second place is the smallest list that gives false.
  return RegisterRejected(arguments, "registerNetworkCommonCallBack");
}

bool MyV8Handler::onCallRegisterLogCommonCallBack(const CefString& name,
                                                  CefRefPtr<CefV8Value> object,
                                                  const CefV8ValueList& arguments,
                                                  CefRefPtr<CefV8Value>& retval,
                                                  CefString& exception) {
  // This registers for the library's log messages; its own refusals still go to util::error.
  return RegisterRejected(arguments, "registerLogCommonCallBack");
}

bool MyV8Handler::onCallIsSupportFaceDetect(const CefString& name,
                                            CefRefPtr<CefV8Value> object,
                                            const CefV8ValueList& arguments,
                                            CefRefPtr<CefV8Value>& retval,
                                            CefString& exception) {
  // The fixed true matches what VintrelProxy::isSupportFaceDetect answers when the export is
  // absent, so a page sees the same result as without a library.
  retval = CefV8Value::CreateBool(true);
  return true;
}

bool MyV8Handler::onSetFaceVendor(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
  // The text is kept in the handler and replaces the one from an earlier call. It is not compared
  // with a list of known vendors, and retval stays unset.
  face_vendor_ = ArgText(arguments, 0);
  return true;
}
