#include "platform/webhost/update_messages.h"

#include <utility>

namespace webhost {
namespace {

UpdateMessageReceiver& Receiver() {
  static UpdateMessageReceiver receiver;
  return receiver;
}

}  // namespace

void SetUpdateMessageReceiver(UpdateMessageReceiver receiver) {
  Receiver() = std::move(receiver);
}

bool HandOnUpdateMessage(CefRefPtr<CefProcessMessage> message, UpdateReply reply) {
  if (!Receiver())
    return false;
  Receiver()(message, std::move(reply));
  return true;
}

}  // namespace webhost
