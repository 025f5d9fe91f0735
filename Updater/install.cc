/*
 * Installs the package that DownloadFile recorded. StartInstall reads the record, and
 * InstallPackage unpacks the package, has its kind chosen from the unpacked files and goes on to
 * ReplaceApp, FullInstall or MergeInstall. A nonzero result from InstallPackage raises the day's
 * failure count; a bad record or a missing package ends earlier without counting. Merge and full
 * installs finish in OnFinishInstall, which deletes the package and its record.
 */
#include <glog/logging.h>
#include <rapidjson/document.h>

#include <vector>

#include "commlib/json_value.h"
#include "include/file_ops.h"
#include "include/package_kind.h"
#include "include/qoe_event.h"
#include "include/replace_bundle.h"
#include "include/updater.h"
#include "platform/update_relay/update_relay.h"

#ifndef QUORVAT_APP_NAME
#error "QUORVAT_APP_NAME names the client's application bundle"
#endif

void Updater::StartInstall() {
  update_qoe_event("update_install_begin", "");
  rapidjson::Document doc;
  if (available_.read(doc) != 0) {
    internalError("local config json read error");
    LOG(INFO) << "local config json read error";
    update_qoe_event("update_failed", "install local config json read error");
    return;
  }
  // A record without "success" is treated like one that holds 0.
  if (comm::JsonInt(doc, "success", 0) == 0) {
    update_qoe_event("update_failed", "available.ini success=0");
    LOG(INFO) << "avilable.ini success=0 error";
    return;
  }
  std::string package = comm::JsonString(doc, "path");
  if (!_PathFileExists(package)) {
    LOG(INFO) << "download package file missing";
    internalError("download package file missing");
    update_qoe_event("update_failed", "download file not exists");
    return;
  }
  // The steps below have already reported their own errors; only the count is left to do.
  if (InstallPackage(package) != 0)
    increase_fails();
}

// Empties the folder, then unpacks into it; false leaves the folder in whatever state the failed
// step reached.
bool Updater::Unpack(const std::string& package, const std::string& folder) {
  // Unpacking over what an earlier package left would mix the two.
  if (_EmptyPackageDir(folder) != 0) {
    LOG(INFO) << "clear package path failed " << folder;
    internalError("unzip failed");
    update_qoe_event("update_failed", "unzip file error");
    return false;
  }
  LOG(INFO) << "before install package, clear package path " << folder;
  update_qoe_event("update_unzip", "");
  if (_UnZipFile(package, folder) != 0) {
    LOG(INFO) << "unzip failed" << package;
    internalError("unzip failed");
    update_qoe_event("update_failed", "unzip file error");
    return false;
  }
  update_qoe_event("update_unzip_success", "");
  return true;
}

int Updater::InstallPackage(const std::string& package) {
  std::string folder = GetDownloadPackagePath();
  if (!Unpack(package, folder))
    return -1;
  if (path_.empty()) {
    LOG(INFO) << "install path error: " << path_;
    internalError("path error");
    update_qoe_event("update_failed", "install path error");
    return -1;
  }
  std::vector<std::string> listing;
  // Needs the unpacked files, so it has to follow Unpack.
  _GetFolderFiles(folder, listing, true);
  PackageKind kind = ChoosePackageKind(folder, listing, QUORVAT_APP_NAME);
  switch (kind.kind) {
    case PackageKind::kReplaceApp:
      return ReplaceApp(kind.bundle);
    case PackageKind::kFullInstall:
      LOG(INFO) << "FULL install";
      if (FullInstall(folder, kind.installer) != 0)
        return -1;
      // Reached once the installer has been opened, not once it is done.
      OnFinishInstall(true);
      exitProcess("exit");
      update_qoe_event("update_exitapp", "");
      return 0;
    case PackageKind::kMerge:
      return MergeInstall(folder);
  }
  // A kind outside the cases above counts as a failed install.
  return -1;
}

int Updater::ReplaceApp(const std::string& bundle) {
  update_qoe_event("update_copy_begin", "");
  if (!ReplaceBundle(bundle, path_)) {
    LOG(INFO) << "replace app failed: " << path_;
    internalError("replace app failed");
    return -1;
  }
  // Asked for only after the bundle has been replaced, so a failure leaves the process running.
  exitProcess("restart");
  update_qoe_event("update_restartapp", "");
  return 0;
}

int Updater::MergeInstall(const std::string& folder) {
  std::string backup = GetBackUpFolder();
  LOG(INFO) << "merge install";
  // _MergeDir does its own rollback, so there is nothing to undo here.
  if (_MergeDir(folder, path_, backup) != 0) {
    LOG(INFO) << "install package";
    internalError("merge install failed");
    return -1;
  }
  // Has to follow the merge, since it empties the folder the merge reads from.
  OnFinishInstall(false);
  exitProcess("restart");
  update_qoe_event("update_restartapp", "");
  return 0;
}

// Opens the installer and does not wait for the installation to end.
int Updater::FullInstall(const std::string& folder, const std::string& installer) {
  update_qoe_event("update_full_install_begin", "");
  if (installer.empty() || !_PathFileExists(installer)) {
    LOG(INFO) << "full install files empty";
    internalError("full install files empty");
    update_qoe_event("update_failed", "full install error exe file not found");
    return -1;
  }
  // With an empty program name the configured open command is used. An opener still running after
  // five seconds counts as a success.
  if (_OpenFileWithApp(installer, "") != 0) {
    internalError("full install open failed");
    update_qoe_event("update_failed", "full install error open failed");
    return -1;
  }
  update_qoe_event("update_full_install_finish", "");
  return 0;
}

void Updater::OnFinishInstall(bool full) {
  // After a full install the unpacked folder stays, because the installer opened from it may still
  // be reading its files.
  if (!full) {
    _EmptyPackageDir(GetDownloadPackagePath());
    LOG(INFO) << "update finish clear unzip folder";
  }
  rapidjson::Document doc;
  // Read again because the package path is not passed in. If the read fails, the package stays but
  // the record still goes.
  if (available_.read(doc) == 0 && comm::JsonInt(doc, "success", 0) != 0) {
    std::string package = comm::JsonString(doc, "path");
    if (_PathFileExists(package)) {
      _DeleteFile(package);
      LOG(INFO) << "delete download file: " << package;
    }
  }
  // Without the record a later StartInstall stops at its first read and does not install this
  // package again.
  available_.deletefile();
  LOG(INFO) << "delete persist file avilable.ini";
  update_qoe_event("update_success", full ? "full install" : "merge install");
}
