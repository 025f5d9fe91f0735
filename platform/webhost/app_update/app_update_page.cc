#include "platform/webhost/app_update/app_update_page.h"

#include <cstdint>

#include "include/cef_values.h"
#include "platform/webhost/message_names.h"

namespace webhost {
namespace {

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
  CefRefPtr<CefProcessMessage> result = CefProcessMessage::Create(msg::kUpdateDownloadResult);
  result->GetArgumentList()->SetInt(0, id_);
  result->GetArgumentList()->SetString(1, result_json);
  if (reply_)
    reply_(result);
}

void UpdatePageRequest::SendProgress(bool done, const update_relay::Report& report) {
  done_sent_ = done;
  CefRefPtr<CefProcessMessage> progress = CefProcessMessage::Create(msg::kUpdateDownloadProgress);
  CefRefPtr<CefListValue> args = progress->GetArgumentList();
  args->SetInt(0, id_);
  args->SetInt(1, done ? 1 : 0);
  args->SetInt(2, Int(report.finished));
  args->SetInt(3, Int(report.total_kb));
  args->SetInt(4, Int(report.done_kb));
  args->SetInt(5, Int(report.kbps));
  if (reply_)
    reply_(progress);
}

}  // namespace webhost
