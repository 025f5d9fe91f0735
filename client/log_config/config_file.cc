/*
 * Loads and stores a settings map as one JSON object, and gets or sets its top-level entries. The
 * map itself has no lock here, so callers sharing one between threads must hold their own.
 */
#include "client/log_config/config_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "client/log_config/file_replace.h"

bool readConfigFromFile(QMap<QString, QVariant>& map, const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return false;
  map.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty())
    return false;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return false;
  // A document that is valid JSON but no object still returns true: [1,2] leaves the map empty.
  map = document.object().toVariantMap();
  return true;
}

bool writeConfigToFile(const QMap<QString, QVariant>& map, const QString& path) {
  if (path.isEmpty())
    return false;
  return Util_WriteFileReplacing(
      path, QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

bool jsonSubData_Get(QMap<QString, QVariant>& map, const QString& key, QVariant& value) {
  // Asking contains() first tells a key that holds null, which succeeds, from an absent one.
  if (key.isEmpty() || !map.contains(key))
    return false;
  value = map.value(key);
  return true;
}

bool jsonSubData_Set(QMap<QString, QVariant>& map, const QString& key, const QVariant& value) {
  if (key.isEmpty())
    return false;
  map.insert(key, value);
  return true;
}
