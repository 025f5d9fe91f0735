/*
 * Starts and stops the updater and connects the relay's callbacks to its methods. init sets up
 * logging and the work files, checks the failure gate, registers the callbacks, reads the start
 * arguments and starts the message engine, in that order. uinit takes the callbacks away again and
 * closes the log. The version numbers are handed on to the event code whenever they are read.
 */
#include "include/updater.h"

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <cstring>

#include "commlib/json_value.h"
#include "include/qoe_event.h"
#include "include/work_path.h"
#include "platform/crashpad/crashpad.h"
#include "platform/json/bounded_json.h"
#include "platform/update_relay/update_relay.h"

// The callbacks are plain functions without a context argument, so they reach the updater through
// this global.
Updater _updater;

namespace {

void OnCheckUpdate(const char* json) {
  _updater.CheckForUpdate(json);
}

void OnStartInstall() {
  _updater.StartInstall();
}

void OnStartDownload(const char* json) {
  _updater.StartDownload(json);
}

std::string WorkSubfolder(const char* name) {
  // The work path ends in a slash or is empty; when empty, the folder is relative to the current
  // directory.
  std::string path = _GetWorkPath() + name;
  _MakeSurePathExists(path);
  return path;
}

}  // namespace

std::string Updater::GetLogPath() {
  return WorkSubfolder("Log/");
}

std::string Updater::GetDownloadPath() {
  return WorkSubfolder("Downloads/");
}

std::string Updater::GetDownloadPackagePath() {
  // The missing parent "Downloads/" is created along with it.
  return WorkSubfolder("Downloads/package/");
}

std::string Updater::GetBackUpFolder() {
  return WorkSubfolder("backup/");
}

void Updater::initlog() {
  std::string folder = GetLogPath();
  FLAGS_log_dir = folder;
  // Megabytes per log file; the next flag limits buffering to one second.
  FLAGS_max_log_size = 2;
  FLAGS_logbufsecs = 1;
  // glog accepts one initialization until it is shut down, so init needs a uinit before it runs
  // again.
  google::InitGoogleLogging("QUORVA");
  google::SetLogDestination(google::GLOG_INFO, (folder + "INFO_").c_str());
  google::SetLogDestination(google::GLOG_WARNING, (folder + "WARNING_").c_str());
  google::SetLogDestination(google::GLOG_ERROR, (folder + "ERROR_").c_str());
  google::SetLogDestination(google::GLOG_FATAL, (folder + "FATAL_").c_str());
  google::SetLogFilenameExtension("log_");
}

void Updater::RegisterNotify(bool on) {
  if (on) {
    registerNotifyCheckUpdate(&OnCheckUpdate);
    registerNotifyStartInstall(&OnStartInstall);
    registerNotifyStartDownload(&OnStartDownload);
    return;
  }
  registerNotifyCheckUpdate(nullptr);
  registerNotifyStartDownload(nullptr);
  registerNotifyStartInstall(nullptr);
  // The exit callback is cleared here although the branch above does not set it.
  registerNotifyExitProcess(nullptr);
}

void Updater::BindWorkFiles() {
  std::string work = _GetWorkPath();
  // SilentInstall reads and writes `available_`, so it is bound before any callback is registered.
  dump_last_.init(work + "dump_last.json");
  available_.init(work + "Available.json");
}

void Updater::ReadNewVersion(const JsonPersist& version_file) {
  rapidjson::Document doc;
  // If the file cannot be read, `new_version_` keeps its value.
  if (version_file.read(doc) == 0)
    new_version_ = comm::JsonString(doc, "new_version");
  SetQoeVersions(version_, new_version_);
}

bool Updater::TakeArgument(const char* json) {
  rapidjson::Document doc;
  if (!json || !bounded_json::Parse(&doc, json, std::strlen(json)) || !doc.IsObject())
    return false;
  path_ = comm::JsonString(doc, "path");
  version_ = comm::JsonString(doc, "version");
  dumpserver_ = comm::JsonString(doc, "dumpserver");
  // ReadNewVersion ran before `version_` was known, so the pair is passed again.
  SetQoeVersions(version_, new_version_);
  return true;
}

int Updater::init(const char* json) {
  initlog();
  BindWorkFiles();
  JsonPersist version_file;
  version_file.init(_GetWorkPath() + "version.json");
  ReadNewVersion(version_file);

  // At the failure limit init still returns 0, but with no callbacks registered and no engine
  // started.
  if (!compare_fails()) {
    update_qoe_event("update_failed", "too many crash upgrade");
    return 0;
  }
  RegisterNotify(true);
  if (!TakeArgument(json)) {
    LOG(INFO) << "init param error:" << json;
    update_qoe_event("update_failed", "param not json");
    return -1;
  }
  // An empty path is reported, yet init carries on.
  if (path_.empty()) {
    internalError("commondline path empty error");
    update_qoe_event("update_failed", "path empty");
    LOG(INFO) << "commondline path empty error";
  }
  if (!dumpserver_.empty())
    crash_start(getCachePath(), dumpserver_);
  LOG(INFO) << "initMsgEngine";
  initMsgEngine(json);
  return 0;
}

void Updater::uinit() {
  selfquit();
  RegisterNotify(false);
  // Logging closes last, so the steps above can still write to it.
  google::ShutdownGoogleLogging();
}
