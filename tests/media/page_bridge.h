#ifndef TESTS_MEDIA_PAGE_BRIDGE_H_
#define TESTS_MEDIA_PAGE_BRIDGE_H_

#include "include/cef_v8.h"

namespace media_test {

// Gives the context the page objects the relay tests drive it with:
// "Vintrel" with initCore, destroyCore, startRoom, stopRoom,
// sendSignalMessage, setCameraCtrl and the seven register functions, filing
// the page's functions and calling the library the way the bridge does (core
// ids are plain integers here); and "Probe" with filed(core), whether the
// core has a record, and onRenderer(), whether the call runs on the
// renderer thread.
void InstallPageBridge(CefRefPtr<CefV8Context> context);

}  // namespace media_test

#endif  // TESTS_MEDIA_PAGE_BRIDGE_H_
