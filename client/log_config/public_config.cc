#include "client/log_config/public_config.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "src/common/util/folder_name.h"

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
  // It names the browser's data folder, whose cache the client deletes.
  ua_ = QString::fromStdString(util::PlainFolderName(object.value("ua").toString().toStdString()));
  scAppName_ = object.value("scAppName").toString();
  scBusiness_ = object.value("scBusiness").toString();
}
