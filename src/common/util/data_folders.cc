/*
 * Builds the data folder paths, creates them on demand, and supplies the machine id. Paths are
 * returned even when creation failed, so callers must be ready for a folder that is not there.
 */
#include "src/common/util/config.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/os/os.h"

namespace util {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool CreateMultiDirectory(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) == 0)
    return false;
  std::string folder = path;
  // With a trailing slash left on, the loop would create the folder itself and the final mkdir
  // would then report failure.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  // The search starts at 1 to pass over the leading slash of an absolute path.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (mkdir(folder.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return mkdir(folder.c_str(), 0777) == 0;
}

std::string GetCachePath() {
  std::string path = os::DataHome() + "/" + getUa() + "/Partitions/quorva/";
  // CreateMultiDirectory is also false for a folder that already exists, so only the second test
  // reveals a real failure.
  if (!CreateMultiDirectory(path) && !IsFolder(path))
    std::fprintf(stderr, "create cache path failed.\n");
  return path;
}

std::string GetDownloadPath() {
  std::string path = GetCachePath() + "download/";
  CreateMultiDirectory(path);
  return path;
}

std::string getMACAddr() {
  initConfig();
  if (!g_mid_test.empty())
    return g_mid_test;
  std::string name;
  std::string id = os::MachineId(&name);
  if (!name.empty())
    std::fprintf(stderr, "网卡:%s\nMac地址:%s\n", name.c_str(), id.c_str());
  return id;
}

}  // namespace util
