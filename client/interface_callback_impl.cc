#include "client/interface_callback_impl.h"

#include <QString>

#include "client/local_log.h"

// Until the analytics log is part of the client, its events are kept in the
// local log.
void CInterfaceCallbackImpl::reportQos(const char* event, const char* msg) {
  CLocalLog::ShareInstance()->log(
      QString("qos %1: %2").arg(QString::fromUtf8(event), QString::fromUtf8(msg)));
}

void CInterfaceCallbackImpl::writeLog(const char* text) {
  CLocalLog::ShareInstance()->log(QString::fromUtf8(text));
}
