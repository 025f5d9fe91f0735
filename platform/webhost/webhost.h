#ifndef PLATFORM_WEBHOST_WEBHOST_H_
#define PLATFORM_WEBHOST_WEBHOST_H_

// Everything the client uses of the browser host. Include it before any X11
// or GDK header of your own.
#include "platform/webhost/callback.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/dll_string.h"
#include "platform/webhost/simple_handler.h"
#include "platform/webhost/simple_handler_observer.h"
#include "platform/webhost/webhost_functions.h"

#endif  // PLATFORM_WEBHOST_WEBHOST_H_
