/*
 * Turns one feedback report into the request body, built from the inside out: the extra details,
 * the value that holds them, then the records envelope.
 */
#include "client/feedback/feedback_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// QJsonObject keeps its keys sorted, which gives the order the record needs.
QByteArray FeedbackRecordBody(const FeedbackRecord& record) {
  // Has to be complete before `value` is built, which takes a copy: a later insert here would not
  // reach the body.
  QJsonObject extra{{"ua", record.ua},
                    {"version", record.version},
                    {"img", QJsonArray::fromStringList(record.img)},
                    {"log", QJsonArray::fromStringList(record.log)}};
  QJsonObject value{{"timestamp", record.timestamp},
                    {"ct", 1},
                    {"app", record.app},
                    {"role", "t"},
                    {"msg", record.msg},
                    {"machineId", record.machineId},
                    {"adviceTypeId", record.adviceTypeId},
                    {"adviceTypeText", record.adviceTypeText},
                    {"extra", extra}};
  // An empty id drops its key altogether, while the other texts are sent even when empty.
  if (!record.classId.isEmpty())
    value.insert("classId", record.classId);
  if (!record.userId.isEmpty())
    value.insert("userId", record.userId);
  const QJsonObject root{{"records", QJsonArray{QJsonObject{{"value", value}}}}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
