/*
 * Carries out one blocking upload on the thread the worker was moved to. The constructor keeps
 * both names as properties, doWork reads them back, and status and response are filled before
 * workFinished is emitted, so the receiver finds them complete.
 */
#include "client/feedback/network_reply_qiniu.h"

#include <QDebug>
#include <QFile>

#include <vector>

#include "client/log_config/local_log.h"
#include "platform/store_upload/store_upload.h"

NetworkReply_Qiniu::NetworkReply_Qiniu(const QString& localPath,
                                       const QString& storageKey,
                                       bool& abortFlag,
                                       QObject* parent)
    : QObject(parent), abort_flag_(abortFlag) {
  setProperty("localName", localPath);
  setProperty("serverName", storageKey);
}

void NetworkReply_Qiniu::doWork() {
  // The file system's own encoding, so any name is found as it is.
  const QByteArray path = QFile::encodeName(property("localName").toString());
  const QByteArray key = property("serverName").toString().toUtf8();
  CLocalLog::ShareInstance()->log("upload_callback begin");
  std::vector<char> buffer(kResponseSize, '\0');
  const int code =
      upload_qiniu(path.constData(), key.constData(), buffer.data(), kResponseSize, &cancel_);
  CLocalLog::ShareInstance()->log("upload_callback end(%d)!", code);
  // -1 is the storage call's result without a service code and is reported as 101; other codes
  // pass through unchanged.
  if (code == -1) {
    status = kNoAnswer;
  } else {
    status = code;
    if (code != 200)
      qDebug() << "upload_error code:" << code;
  }
  // Keeps fromUtf8 within the 1024 bytes even if the answer filled them all.
  buffer.back() = '\0';
  response = QString::fromUtf8(buffer.data());
  emit workFinished(this);
}
