/*
 * Turns a queued ReportEvent into the key-value form the analytics SDK takes. CReportLog::stage
 * calls recordOf for the event and passes its name and info() to Track, along with the info() of
 * the one commonRecord it keeps. A record is sized once, in its constructor, and the setters then
 * fill its slots by index, so the count given must cover the indexes used.
 */
#include "client/feedback/report_record.h"

#include "client/log_config/public_config.h"
#include "client/util/util_identity.h"

namespace {

const QString kBaseName = "page_trigger";

// Indexed by the value of ReportEventType, so the order must follow the enum: ClickSave is 2 and
// gives "click_save".
const char* const kTriggerIds[] = {"take_screenshot", "tips_screenshot", "click_save",
                                   "click_save&report"};

}  // namespace

// A negative count becomes 0, since the cast to size_t would turn it into a huge size.
ReportRecord::ReportRecord(int count, const QString& baseName)
    : entries_(static_cast<size_t>(count > 0 ? count : 0)),
      event_name_(
          QString("%1_ziduruduzarudod").arg(baseName.isEmpty() ? kBaseName : baseName).toUtf8()) {}

sensors_analytics::PropertyEntry* ReportRecord::entry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size())
    return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

void ReportRecord::setTextProperty(int index, const QString& key, const QString& value) {
  sensors_analytics::PropertyEntry* target = entry(index);
  if (!target)
    return;
  target->key.assign(key.toUtf8().constData());
  target->value.assign(value.toUtf8().constData());
  target->type = sensors_analytics::kTextProperty;
}

void ReportRecord::setBoolProperty(int index, const QString& key, bool value) {
  sensors_analytics::PropertyEntry* target = entry(index);
  if (!target)
    return;
  target->key.assign(key.toUtf8().constData());
  target->bool_value = value;
  target->type = sensors_analytics::kBoolProperty;
}

// Lends the vector's own storage instead of copying it.
sensors_analytics::PropertiesInfo ReportRecord::info() {
  return {static_cast<int>(entries_.size()), entries_.data()};
}

ReportRecord recordOf(const ReportEvent& event) {
  switch (event.kind) {
    case ReportEvent::Kind::Qos: {
      ReportRecord record(2, kBaseName);
      record.setTextProperty(0, "event_id", QString::fromStdString(event.event));
      record.setTextProperty(1, "sender", QString::fromStdString(event.sender));
      return record;
    }
    case ReportEvent::Kind::Advice: {
      ReportRecord record(1, kBaseName);
      // The index is in range because CReportLog::advice queues nothing outside the enum.
      record.setTextProperty(0, "trigger_id", kTriggerIds[static_cast<int>(event.type)]);
      return record;
    }
    case ReportEvent::Kind::ImageButton:
      break;
  }
  ReportRecord record(3, kBaseName);
  record.setTextProperty(0, "type", "image");
  record.setBoolProperty(1, "app_status_description", true);
  record.setTextProperty(2, "trigger_id", event.add ? "click_add" : "click_delete");
  return record;
}

// CReportLog reads this once and reuses it, so a later change to one of these values is not picked
// up while that instance lives.
ReportRecord commonRecord() {
  ReportRecord record(6, kBaseName);
  record.setTextProperty(0, "app_build_version", Util_GetAppVersion());
  record.setTextProperty(1, "$os", "Linux");
  record.setTextProperty(2, "$os_version", Util_GetOSVersion());
  record.setTextProperty(3, "$device_id", Util_GetMachineID());
  record.setTextProperty(4, "app_name", CPublicConfig::getInstance()->getSCAppName());
  record.setTextProperty(5, "business", CPublicConfig::getInstance()->getSCBusiness());
  return record;
}
