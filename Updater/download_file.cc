#include <glog/logging.h>
#include <rapidjson/document.h>

#include <utility>

#include "include/file_ops.h"
#include "include/http_downloader.h"
#include "include/package_size.h"
#include "include/qoe_event.h"
#include "include/updater.h"
#include "include/updater_settings.h"
#include "include/work_path.h"
#include "platform/update_relay/update_relay.h"

int Updater::DownloadFile(const std::string& url,
                          DownloadProgress progress,
                          std::string& packagePath) {
  update_qoe_event("update_download_begin", "");
  std::string folder = GetDownloadPath();
  LOG(INFO) << "before download clear filepath:" << folder;
  _DeleteDir(folder, true);
  LOG(INFO) << "download file begin " << url << " filepath:" << folder;

  DownloadOptions options;
  options.tls = GetUpdaterSettings().tls;
  options.flag_path = _GetWorkPath() + "is_downloading.o";
  HttpDownloader downloader(std::move(options));
  int result = downloader.Download(url, folder, std::move(progress));
  if (result == HttpDownloader::kTooLarge)
    return RefusePackageSize(PackageSizeError(kMaxPackageBytes + 1), url);
  if (result != 0) {
    LOG(INFO) << "download failed: " << packagePath;
    if (result == HttpDownloader::kCancelled) {
      update_qoe_event("update_cancel", "");
      return -2;
    }
    update_qoe_event("update_failed", "download error");
    return -1;
  }
  update_qoe_event("update_download_success", "");
  std::string package = folder + "package.zip";
  std::string error = PackageFileSizeError(package);
  if (!error.empty()) {
    DropRefusedPackage(package, available_);
    return RefusePackageSize(error, url);
  }
  packagePath = package;
  rapidjson::Document record(rapidjson::kObjectType);
  auto& allocator = record.GetAllocator();
  record.AddMember("success", 1, allocator);
  record.AddMember("path", rapidjson::Value(package.c_str(), allocator), allocator);
  available_.write(record);
  LOG(INFO) << "download success: " << package;
  return 0;
}

int Updater::RefusePackageSize(const std::string& error, const std::string& url) {
  internalError(error.c_str());
  LOG(INFO) << error << url;
  update_qoe_event("update_failed", error);
  return -1;
}
