#ifndef CLIENT_FEEDBACK_REPORT_RECORD_H_
#define CLIENT_FEEDBACK_REPORT_RECORD_H_

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "platform/sensors/sensors_analytics.h"

// What the capture button and the capture dialog report.
enum class ReportEventType {
  TakeScreenshot = 0,
  TipsScreenshot = 1,
  ClickSave = 2,
  ClickSaveAndReport = 3,
};

// One analytics event as the client hands it to the SDK: a fixed number of
// properties, empty until set, and the event's name "<base>_ziduruduzarudod"
// ("page_trigger" for an empty base).
class ReportRecord {
 public:
  ReportRecord(int count, const QString& baseName);

  // The key and the text are sent as UTF-8. An index outside the record is
  // ignored.
  void setTextProperty(int index, const QString& key, const QString& value);
  void setBoolProperty(int index, const QString& key, bool value);

  const QByteArray& eventName() const { return event_name_; }
  // Valid while the record lives and is not changed.
  sensors_analytics::PropertiesInfo info();

 private:
  sensors_analytics::PropertyEntry* entry(int index);

  std::vector<sensors_analytics::PropertyEntry> entries_;
  QByteArray event_name_;
};

// An event as its caller queues it: only its own texts, so that queueing
// stays cheap; the worker makes the record.
struct ReportEvent {
  enum class Kind { Qos, Advice, ImageButton };
  Kind kind;
  // Qos: the event and the sender, UTF-8.
  std::string event;
  std::string sender;
  ReportEventType type = ReportEventType::TakeScreenshot;
  // ImageButton: added, else deleted.
  bool add = false;
};

// The record of `event`, with the base name "page_trigger".
ReportRecord recordOf(const ReportEvent& event);
// The record of the six properties that every event carries.
ReportRecord commonRecord();

#endif  // CLIENT_FEEDBACK_REPORT_RECORD_H_
