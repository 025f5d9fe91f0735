/*
 * Supplies the feedback path's addresses, certificate file and stall limit, each looked up by name
 * with a built-in fallback. Nothing is cached here, so each call asks the settings helpers again.
 * A build without both host macros stops at the #error.
 */
#include "client/feedback/feedback_services.h"

#include "platform/net/environment_setting.h"

#if !defined(QUORVAT_SENSORS_HOST) || !defined(QUORVAT_FEEDBACK_HOST)
#error "QUORVAT_SENSORS_HOST and QUORVAT_FEEDBACK_HOST name the feedback services' hosts"
#endif

namespace {

constexpr long kStallMs = 30000;

QString Setting(const char* name, const std::string& fallback) {
  return QString::fromStdString(net::TextSetting(name, fallback));
}

}  // namespace

QString Feedback_CollectorUrl() {
  // Starting from a std::string makes + join text; the host macro has to expand to a string.
  return Setting("QUORVAT_SENSORS_URL", std::string("http://") + QUORVAT_SENSORS_HOST + ":8006/sa");
}

QString Feedback_RecordUrl() {
  return Setting("QUORVAT_FEEDBACK_URL", std::string("https://") + QUORVAT_FEEDBACK_HOST +
                                             "/topics/app_teacher_pc_feedback");
}

QString Feedback_CaFile() {
  return Setting("QUORVAT_FEEDBACK_CA_FILE", "");
}

int Feedback_StallMs() {
  return static_cast<int>(net::PositiveSetting("QUORVAT_FEEDBACK_STALL_MS", kStallMs));
}
