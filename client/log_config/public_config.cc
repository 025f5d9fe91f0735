#include "client/log_config/public_config.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

CPublicConfig* CPublicConfig::getInstance() {
  static CPublicConfig instance(QCoreApplication::applicationDirPath() +
                                "/../Resources/public_config.json");
  return &instance;
}

CPublicConfig::CPublicConfig(const QString& path) {
  loadConfig(path);
}

void CPublicConfig::loadConfig(const QString& path) {
  if (!QFileInfo(path).isFile())
    return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = file.readAll();
  file.close();
  if (bytes.isEmpty())
    return;
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isObject())
    return;
  const QJsonObject object = document.object();
  chinese_ = object.value("Chinese").toBool(false);
  mainWndName_ = object.value("mainWndName").toString();
  appName_ = object.value("appName").toString();
  appGuid_ = object.value("appGuid").toString();
  ua_ = object.value("ua").toString();
  scAppName_ = object.value("scAppName").toString();
  scBusiness_ = object.value("scBusiness").toString();
}
