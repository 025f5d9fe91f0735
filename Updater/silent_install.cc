/*
 * Handles silent updates in two stages, tied together by the record in `available_`. A call
 * without a usable record downloads the package and notes its path; a later call for the same
 * version and strategy installs it. A failed download or install is recorded with success 0, which
 * sends the next call back to downloading.
 */
#include <glog/logging.h>
#include <rapidjson/document.h>

#include "commlib/json_value.h"
#include "include/file_ops.h"
#include "include/qoe_event.h"
#include "include/updater.h"
#include "platform/update_relay/update_relay.h"

void Updater::SilentInstall(const std::string& strategy,
                            const std::string& name,
                            const std::string& url) {
  rapidjson::Document record;
  // A stored 1.2.0 does not match an offered 1.3.0, so the new version is downloaded and its
  // record replaces the old one.
  if (available_.read(record) == 0 && comm::JsonInt(record, "success", 0) != 0 &&
      comm::JsonString(record, "version") == name &&
      comm::JsonString(record, "strategy") == strategy) {
    std::string package = comm::JsonString(record, "path");
    if (_PathFileExists(package)) {
      update_qoe_event("update_silent_install", "silent install begin");
      LOG(INFO) << "silent install begin";
      if (InstallPackage(package) == 0) {
        increase_fails();
        return;
      }
      // The next silent check downloads again instead of retrying this package.
      WriteSilentRecord(strategy, name, "");
      return;
    }
    // The record matches but its file is gone, so this same call goes on to download again.
    LOG(INFO) << "download package file missing";
  }
  std::string package;
  // No progress callback is passed, unlike in StartDownload.
  if (DownloadFile(url, nullptr, package) != 0) {
    LOG(INFO) << "silent download failed exit";
    package.clear();
  } else {
    downloadResult("{ \"success\": 1 }");
    LOG(INFO) << "silent download success will install next start up";
  }
  WriteSilentRecord(strategy, name, package);
}

void Updater::WriteSilentRecord(const std::string& strategy,
                                const std::string& name,
                                const std::string& package) {
  rapidjson::Document record(rapidjson::kObjectType);
  auto& allocator = record.GetAllocator();
  record.AddMember("strategy", rapidjson::Value(strategy.c_str(), allocator), allocator);
  record.AddMember("version", rapidjson::Value(name.c_str(), allocator), allocator);
  // Success is derived from the path: an empty `package` stands for failure.
  record.AddMember("success", package.empty() ? 0 : 1, allocator);
  record.AddMember("path", rapidjson::Value(package.c_str(), allocator), allocator);
  available_.write(record);
}
