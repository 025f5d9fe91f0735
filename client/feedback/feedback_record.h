#ifndef CLIENT_FEEDBACK_FEEDBACK_RECORD_H_
#define CLIENT_FEEDBACK_FEEDBACK_RECORD_H_

#include <QByteArray>
#include <QString>
#include <QStringList>

// What one feedback report sends.
struct FeedbackRecord {
  qint64 timestamp = 0;  // ms since 1970 UTC
  QString app;
  QString msg;
  QString machineId;
  int adviceTypeId = 0;
  QString adviceTypeText;
  // Sent only when not empty.
  QString classId;
  QString userId;
  QString ua;
  QString version;
  // The uploaded pictures' and log package's addresses.
  QStringList img;
  QStringList log;
};

// {"records":[{"value":{...}}]}: compact UTF-8 JSON whose objects list their
// keys in ascending order, with "ct" 1 and "role" "t".
QByteArray FeedbackRecordBody(const FeedbackRecord& record);

#endif  // CLIENT_FEEDBACK_FEEDBACK_RECORD_H_
