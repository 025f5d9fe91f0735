#ifndef CLIENT_CONFIG_FILE_H_
#define CLIENT_CONFIG_FILE_H_

#include <QMap>
#include <QString>
#include <QVariant>

// The top-level object of the JSON file at `path` (an array gives an empty
// map). False, the map untouched, when the path names no regular file; false,
// the map cleared, when the file cannot be read, is empty or is not JSON.
bool readConfigFromFile(QMap<QString, QVariant>& map, const QString& path);
// The map as compact JSON, replacing the file only once all of it is written
// (Util_WriteFileReplacing): on false the old file is still whole.
bool writeConfigToFile(const QMap<QString, QVariant>& map, const QString& path);

// False for an empty or absent key; else copies its value out.
bool jsonSubData_Get(QMap<QString, QVariant>& map, const QString& key, QVariant& value);
// False for an empty key; else sets it.
bool jsonSubData_Set(QMap<QString, QVariant>& map, const QString& key, const QVariant& value);

#endif  // CLIENT_CONFIG_FILE_H_
