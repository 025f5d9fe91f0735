#include "include/package_size.h"

#include <glog/logging.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string PackageSizeError(int64_t size) {
  if (size > kMaxPackageBytes)
    return "download file error too large biger then: " + std::to_string(kMaxPackageBytes) +
           " bytes";
  if (size < kMinPackageBytes)
    return "download file error too  small less then: " + std::to_string(kMinPackageBytes) +
           " bytes";
  return std::string();
}

std::string PackageFileSizeError(const std::string& path) {
  struct stat st;
  // A missing path or a folder is judged as 0 bytes, so both share the size check's answer.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return PackageSizeError(0);
  return PackageSizeError(st.st_size);
}

void DropRefusedPackage(const std::string& path, const JsonPersist& record) {
  if (remove(path.c_str()) == 0 || errno == ENOENT)
    return;
  LOG(INFO) << "cannot remove refused package " << path << ": " << std::strerror(errno);
  if (record.deletefile() != 0)
    LOG(INFO) << "cannot remove " << record.path() << ": " << std::strerror(errno);
}
