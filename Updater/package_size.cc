/*
 * Checks a package's size against two inclusive bounds and answers with an error text, which is
 * empty when the size is accepted.
 */
#include "include/package_size.h"

#include <sys/stat.h>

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
