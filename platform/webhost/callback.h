#ifndef PLATFORM_WEBHOST_CALLBACK_H_
#define PLATFORM_WEBHOST_CALLBACK_H_

#include <string>

#include "platform/webhost/interface_callback.h"

namespace webhost {

// Registers the client's callback object (nullptr unregisters). Returns after
// any call into the previous object has finished, so the caller may delete it.
void SetCallback(IInterfaceCallback* callback);

// Into the registered object, from any thread; dropped when none is set.
void ReportQos(const std::string& event, const std::string& message);
void WriteLog(const std::string& text);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_CALLBACK_H_
