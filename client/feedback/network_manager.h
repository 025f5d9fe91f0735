#ifndef CLIENT_FEEDBACK_NETWORK_MANAGER_H_
#define CLIENT_FEEDBACK_NETWORK_MANAGER_H_

#include <QMap>
#include <QObject>
#include <QString>

#include <mutex>

class NetRequestData;
class NetworkReply_Qiniu;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QThread;

// The client's HTTP requests and object-storage uploads. Each request gets
// its own access manager (a child of this one) and each upload its own
// thread; every result arrives as a queued signal in the manager's thread,
// with the reply or the worker, which live as long as the manager.
//
// Every transfer is bounded: a request that moves no byte for
// Feedback_StallMs(), connecting included, ends with
// QNetworkReply::OperationCanceledError, and uploads end by the storage
// layer's connect and stall limits; so no result is held back for good.
// The destructor ends every transfer still running at once, uploads
// included, so that it returns without waiting for the network. HTTPS
// requests verify the peer against the system's certificates or
// Feedback_CaFile().
// Call everything on the manager's thread.
class NetworkManager : public QObject {
  Q_OBJECT

 public:
  explicit NetworkManager(QObject* parent = nullptr);
  ~NetworkManager() override;

  // The object a request concerns, for the result handler; not owned.
  QObject* userObject = nullptr;

  bool Get(NetRequestData& data);
  bool Post(NetRequestData* data, const QByteArray& body);
  // Posts the whole file. False, with a debug line, for a missing, empty or
  // unreadable file.
  bool UploadFile(const QString& path, NetRequestData& data);
  // Uploads `localPath` under `storageKey` on a new thread; always true.
  bool UploadFile_Qiniu(const QString& localPath, const QString& storageKey, bool& abortFlag);

 signals:
  void uploadFileProgress(qlonglong sent, qlonglong total);
  void uploadFileResult(QNetworkReply* reply);
  void uploadFileProgress_Qiniu(qlonglong sent, qlonglong total);
  void uploadFileResult_Qiniu(NetworkReply_Qiniu* reply);
  void getResult(QNetworkReply* reply);
  void postResult(QNetworkReply* reply);

 private:
  // The request of `data` with the transfer limit and the trusted
  // certificates.
  static QNetworkRequest boundedRequest(const NetRequestData& data);

  std::mutex workers_lock_;
  QMap<QThread*, NetworkReply_Qiniu*> workers_;
};

#endif  // CLIENT_FEEDBACK_NETWORK_MANAGER_H_
