/*
 * Packs updater reports and the final result text into process messages and hands them to the
 * reply callback, if there is one. done_sent_ ties the two public methods together: once a report
 * with the done flag has gone out, Progress drops later ones and Finish sends the result alone.
 */
#include "platform/webhost/app_update/app_update_page.h"

#include <cstdint>

#include "include/cef_values.h"
#include "platform/process_messages/process_messages.h"

namespace webhost {
namespace {

// The message holds signed integers, so larger values are capped: 3000000000 becomes 2147483647
// instead of a negative number.
int Int(unsigned value) {
  return value > static_cast<unsigned>(INT32_MAX) ? INT32_MAX : static_cast<int>(value);
}

}  // namespace

void UpdatePageRequest::Progress(const update_relay::Report& report) {
  if (!done_sent_)
    SendProgress(report.finished != 0, report);
}

void UpdatePageRequest::Finish(const std::string& result_json) {
  if (!done_sent_)
    SendProgress(true, update_relay::Report{});
  namespace layout = process_messages::update_download_result;
  CefRefPtr<CefProcessMessage> result = CefProcessMessage::Create(layout::kName);
  result->GetArgumentList()->SetInt(layout::kId, id_);
  result->GetArgumentList()->SetString(layout::kResult, result_json);
  if (reply_)
    reply_(result);
}

void UpdatePageRequest::SendProgress(bool done, const update_relay::Report& report) {
  // Set before the reply runs, so a Progress call made from inside the callback already sees it.
  done_sent_ = done;
  namespace layout = process_messages::update_download_progress;
  CefRefPtr<CefProcessMessage> progress = CefProcessMessage::Create(layout::kName);
  CefRefPtr<CefListValue> args = progress->GetArgumentList();
  args->SetInt(layout::kId, id_);
  args->SetInt(layout::kDone, done ? 1 : 0);
  args->SetInt(layout::kFinished, Int(report.finished));
  args->SetInt(layout::kTotalKb, Int(report.total_kb));
  args->SetInt(layout::kDoneKb, Int(report.done_kb));
  args->SetInt(layout::kKbps, Int(report.kbps));
  if (reply_)
    reply_(progress);
}

}  // namespace webhost
