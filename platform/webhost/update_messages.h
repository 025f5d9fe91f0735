#ifndef PLATFORM_WEBHOST_UPDATE_MESSAGES_H_
#define PLATFORM_WEBHOST_UPDATE_MESSAGES_H_

#include <functional>

#include "include/cef_process_message.h"

namespace webhost {

// A page's "msg_update_download", "msg_update_install" and "msg_update_exit"
// go to their receiver, the update controller while it exists; its answers
// go back through `reply`. GUI thread only.
using UpdateReply = std::function<void(CefRefPtr<CefProcessMessage>)>;
using UpdateMessageReceiver =
    std::function<void(CefRefPtr<CefProcessMessage> message, UpdateReply reply)>;

// An empty receiver unregisters.
void SetUpdateMessageReceiver(UpdateMessageReceiver receiver);

// False, nothing done, while no receiver is registered.
bool HandOnUpdateMessage(CefRefPtr<CefProcessMessage> message, UpdateReply reply);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_UPDATE_MESSAGES_H_
