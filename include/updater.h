#ifndef INCLUDE_UPDATER_H_
#define INCLUDE_UPDATER_H_

#include <string>

#include "include/http_downloader.h"
#include "include/json_persist.h"

// The updater's one object: start-up, work files and the client's requests.
class Updater {
 public:
  // 0, or -1 when the argument is not a JSON object.
  int init(const char* json);
  void initlog();
  // Stops the message engine, clears the callbacks, then stops logging.
  void uinit();
  void RegisterNotify(bool on);

  // Work sub-folders, each created when missing.
  std::string GetLogPath();
  std::string GetDownloadPath();
  std::string GetDownloadPackagePath();
  std::string GetBackUpFolder();

  // The per-day failure guard: true when start-up may go on.
  bool compare_fails();
  void increase_fails();

  void CheckForUpdate(const char* json);
  // A silent update takes two checks: the first downloads the package and
  // records it in "Available.json", a later one offering the same version
  // with the same strategy installs it.
  void SilentInstall(const std::string& strategy, const std::string& name, const std::string& url);
  void StartDownload(const char* json);
  // 0 with `packagePath` set, -1 on failure, -2 when cancelled through the
  // flag file. `progress` may be empty.
  int DownloadFile(const std::string& url, DownloadProgress progress, std::string& packagePath);
  void StartInstall();
  // 0 when installed and the client was asked to restart or quit, else -1.
  int InstallPackage(const std::string& package);
  int FullInstall(const std::string& folder, const std::string& installer);
  void OnFinishInstall(bool full);

 private:
  void BindWorkFiles();
  void ReadNewVersion(const JsonPersist& version_file);
  // The parsed argument's members; false when it is not a JSON object.
  bool TakeArgument(const char* json);
  bool Unpack(const std::string& package, const std::string& folder);
  int ReplaceApp(const std::string& bundle);
  int MergeInstall(const std::string& folder);
  // Tells the client and the collector that the package's size is refused; -1.
  int RefusePackageSize(const std::string& error, const std::string& url);
  void WriteSilentRecord(const std::string& strategy,
                         const std::string& name,
                         const std::string& package);

  JsonPersist available_;
  JsonPersist dump_last_;
  std::string path_;
  std::string version_;
  std::string new_version_;
  std::string dumpserver_;
};

extern Updater _updater;

#endif  // INCLUDE_UPDATER_H_
