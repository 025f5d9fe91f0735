/*
 * Forwards each callback, on the calling thread, to the singleton log that queues its text.
 */
#include "client/interface_callback_impl.h"

#include <QString>

#include "client/feedback/report_log.h"
#include "client/log_config/local_log.h"

void CInterfaceCallbackImpl::reportQos(const char* event, const char* msg) {
  CReportLog::ShareInstance()->qos(event, msg);
}

void CInterfaceCallbackImpl::writeLog(const char* text) {
  CLocalLog::ShareInstance()->log(QString::fromUtf8(text));
}
