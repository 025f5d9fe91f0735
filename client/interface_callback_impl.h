#ifndef CLIENT_INTERFACE_CALLBACK_IMPL_H_
#define CLIENT_INTERFACE_CALLBACK_IMPL_H_

#include "platform/webhost/interface_callback.h"

// The client's end of the browser host's callbacks. Called from any of the
// host's threads while registered; both targets queue under their own locks.
class CInterfaceCallbackImpl : public webhost::IInterfaceCallback {
 public:
  // Quality events go to the analytics log.
  void reportQos(const char* event, const char* msg) override;
  // Decoded as UTF-8 into the local log; a null text is an empty line.
  void writeLog(const char* text) override;
};

#endif  // CLIENT_INTERFACE_CALLBACK_IMPL_H_
