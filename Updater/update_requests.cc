// The client's check and download requests.

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <cstring>
#include <string>

#include "commlib/json_value.h"
#include "include/http_client.h"
#include "include/qoe_event.h"
#include "include/updater.h"
#include "include/updater_settings.h"
#include "include/work_path.h"
#include "platform/json/bounded_json.h"
#include "platform/update_relay/update_relay.h"

namespace {

// Stands in for a missing code, since 0 would mean that an update is described.
constexpr int kNoCode = -1;

// False when the text is no JSON object; `url` gets its string "url" or "".
bool ParseRequest(const char* json, std::string* url) {
  rapidjson::Document doc;
  // The null check has to come before strlen, and IsObject before the member lookup.
  if (!json || !bounded_json::Parse(&doc, json, std::strlen(json)) || !doc.IsObject())
    return false;
  *url = comm::JsonString(doc, "url");
  return true;
}

// The file system and the client read a text only up to a NUL, so an offer
// holding one would name another version or package than it shows.
bool HoldsNul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

void ReportBadAnswer(const std::string& body) {
  LOG(INFO) << "response has error: " << body;
  internalError("response error");
  update_qoe_event("update_failed", "parse response json failed" + body);
}

// Leaves the offered version in version.json, where ReadNewVersion finds it at the next init.
void WriteNewVersion(const std::string& name) {
  JsonPersist version_file;
  version_file.init(_GetWorkPath() + "version.json");
  rapidjson::Document doc(rapidjson::kObjectType);
  doc.AddMember("new_version", rapidjson::Value(name.c_str(), doc.GetAllocator()),
                doc.GetAllocator());
  version_file.write(doc);
}

}  // namespace

void Updater::CheckForUpdate(const char* json) {
  std::string url;
  if (!ParseRequest(json, &url) || url.empty()) {
    LOG(INFO) << "check update param error:" << (json ? json : "");
    internalError("check update param error");
    update_qoe_event("update_failed", "check param error");
    return;
  }
  HttpClient client(GetUpdaterSettings().tls);
  int status = 0;
  std::string body;
  client.Get(url, status, body);
  if (status != 200) {
    LOG(INFO) << "network error status code:" << status;
    internalError("network error");
    update_qoe_event("update_failed", "check error:" + std::to_string(status) + body);
    return;
  }
  rapidjson::Document answer;
  if (!bounded_json::Parse(&answer, body)) {
    ReportBadAnswer(body);
    return;
  }
  // An answer without an integer "code" describes no update: the client decides.
  if (comm::JsonInt(answer, "code", kNoCode) == 0) {
    static const rapidjson::Value kNoData(rapidjson::kObjectType);
    auto data = answer.FindMember("data");
    const rapidjson::Value& update = data != answer.MemberEnd() ? data->value : kNoData;
    std::string strategy = comm::JsonString(update, "strategy");
    std::string name = comm::JsonString(update, "name");
    std::string package_url = comm::JsonString(update, "url");
    if (HoldsNul(strategy) || HoldsNul(name) || HoldsNul(package_url)) {
      ReportBadAnswer(body);
      return;
    }
    if (strategy == "silent") {
      LOG(INFO) << "silent install";
      SilentInstall(strategy, name, package_url);
      return;
    }
    if (strategy == "force")
      LOG(INFO) << "force install";
    WriteNewVersion(name);
  }
  LOG(INFO) << "update avilable: " << body;
  updateAvialable(body.c_str());
}

// Sends "update_begin" before the request is checked, so a bad request yields that event and then
// "update_failed".
void Updater::StartDownload(const char* json) {
  update_qoe_event("update_begin", "");
  std::string url;
  // Text that is not a JSON object and an object without a url are reported as separate errors.
  if (!ParseRequest(json, &url)) {
    internalError("download param error must json");
    LOG(INFO) << "download param error must json";
    update_qoe_event("update_failed", "download param error");
    return;
  }
  if (url.empty()) {
    LOG(INFO) << "url is empty {url:***}";
    internalError("url is empty {url:***}");
    update_qoe_event("update_failed", "download param url empty");
    return;
  }
  std::string package;
  // Progress goes to the client while the download runs; the result follows as one final message,
  // with success 1 only for a return of 0.
  int result = DownloadFile(url, &downloadProgress, package);
  downloadResult(result == 0 ? "{\"success\": 1}" : "{\"success\": 0}");
}
