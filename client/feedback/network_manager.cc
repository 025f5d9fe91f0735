/*
 * Starts each transfer separately and reports its end through a signal. Plain requests go through
 * boundedRequest and hang their access manager and reply below this object, so Qt's child deletion
 * ends them. Storage uploads have no parent; workers_ records them until the destructor cancels,
 * joins and deletes them.
 */
#include "client/feedback/network_manager.h"

#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include "client/feedback/feedback_services.h"
#include "client/feedback/net_request_data.h"
#include "client/feedback/network_reply_qiniu.h"

NetworkManager::NetworkManager(QObject* parent) : QObject(parent) {
  // A queued signal can carry this pointer type only once it is registered.
  qRegisterMetaType<NetworkReply_Qiniu*>("NetworkReply_Qiniu*");
}

NetworkManager::~NetworkManager() {
  std::lock_guard<std::mutex> hold(workers_lock_);
  // All at once, so that no upload waits for another to end.
  for (NetworkReply_Qiniu* worker : qAsConst(workers_))
    worker->cancel();
  for (auto worker = workers_.cbegin(); worker != workers_.cend(); ++worker) {
    QThread* thread = worker.key();
    // quit ends the thread's event loop once doWork has returned, which the cancel above brings
    // about; wait must succeed before worker and thread may be deleted.
    thread->quit();
    thread->wait();
    // Their thread has ended, so they go here, not through its event loop.
    delete worker.value();
    delete thread;
  }
  workers_.clear();
}

QNetworkRequest NetworkManager::boundedRequest(const NetRequestData& data) {
  QNetworkRequest request = data.createRequest();
  request.setTransferTimeout(Feedback_StallMs());
  const QString ca_file = Feedback_CaFile();
  if (!ca_file.isEmpty()) {
    QSslConfiguration tls = request.sslConfiguration();
    // Replaces the list of trusted authorities rather than adding to it.
    tls.setCaCertificates(QSslCertificate::fromPath(ca_file));
    request.setSslConfiguration(tls);
  }
  return request;
}

bool NetworkManager::Get(NetRequestData& data) {
  auto* access = new QNetworkAccessManager(this);
  connect(access, &QNetworkAccessManager::finished, this, &NetworkManager::getResult,
          Qt::QueuedConnection);
  // As a child of the access manager the reply stays valid for receivers until this object goes;
  // they need not delete it.
  access->get(boundedRequest(data))->setParent(access);
  return true;
}

bool NetworkManager::Post(NetRequestData* data, const QByteArray& body) {
  auto* access = new QNetworkAccessManager(this);
  connect(access, &QNetworkAccessManager::finished, this, &NetworkManager::postResult,
          Qt::QueuedConnection);
  access->post(boundedRequest(*data), body)->setParent(access);
  return true;
}

bool NetworkManager::UploadFile(const QString& path, NetRequestData& data) {
  QFile file(path);
  if (!file.exists()) {
    qDebug() << path + " not exist!";
    return false;
  }
  if (file.size() == 0) {
    qDebug() << path + " size 0!";
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    qDebug() << path + " cannot opened!";
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  auto* access = new QNetworkAccessManager(this);
  connect(access, &QNetworkAccessManager::finished, this, &NetworkManager::uploadFileResult);
  QNetworkReply* reply = access->post(boundedRequest(data), bytes);
  reply->setParent(access);
  connect(reply, &QNetworkReply::uploadProgress, this, &NetworkManager::uploadFileProgress);
  return true;
}

bool NetworkManager::UploadFile_Qiniu(const QString& localPath,
                                      const QString& storageKey,
                                      bool& abortFlag) {
  // Created without a parent, because Qt refuses to move an object that has one to another thread.
  auto* worker = new NetworkReply_Qiniu(localPath, storageKey, abortFlag);
  // The worker emits from its own thread; queueing delivers the result in the manager's.
  connect(worker, &NetworkReply_Qiniu::workFinished, this, &NetworkManager::uploadFileResult_Qiniu,
          Qt::QueuedConnection);
  auto* thread = new QThread;
  worker->moveToThread(thread);
  {
    std::lock_guard<std::mutex> hold(workers_lock_);
    workers_.insert(thread, worker);
  }
  // The worker now belongs to the new thread, so doWork runs there and not on the caller's.
  // Connected before start, so that the signal can't be missed.
  connect(thread, &QThread::started, worker, &NetworkReply_Qiniu::doWork);
  thread->start(QThread::InheritPriority);
  return true;
}
