#ifndef CLIENT_FEEDBACK_NETWORK_REPLY_QINIU_H_
#define CLIENT_FEEDBACK_NETWORK_REPLY_QINIU_H_

#include <QObject>
#include <QString>

#include "platform/store_upload/upload_cancel.h"

// The worker of one object-storage upload: doWork uploads the file named by
// the property "localName" under the key "serverName" on the worker's
// thread and then reports through workFinished. The transfer's own limits
// end an upload that cannot connect or stalls, so doWork always returns;
// cancel() ends it at once.
class NetworkReply_Qiniu : public QObject {
  Q_OBJECT

 public:
  // The response's room; the stored file's address must fit in it.
  static constexpr int kResponseSize = 1024;
  // What stands for an upload that ended without a code of the service.
  static constexpr int kNoAnswer = 101;

  // `abortFlag` is kept with the worker; a running upload does not consult it.
  NetworkReply_Qiniu(const QString& localPath,
                     const QString& storageKey,
                     bool& abortFlag,
                     QObject* parent = nullptr);

  // After workFinished: 200 when stored, kNoAnswer, or the service's code.
  int status = 200;
  // After a success: the stored file's address.
  QString response;

  // Any thread: the running upload, or the one still to start, ends at once
  // with kNoAnswer.
  void cancel() { cancel_.Cancel(); }

 signals:
  void workFinished(NetworkReply_Qiniu* reply);

 public slots:
  void doWork();

 private:
  bool& abort_flag_;
  store_upload::UploadCancel cancel_;
};

#endif  // CLIENT_FEEDBACK_NETWORK_REPLY_QINIU_H_
