#ifndef INCLUDE_PACKAGE_SIZE_H_
#define INCLUDE_PACKAGE_SIZE_H_

#include <cstdint>
#include <string>

#include "include/json_persist.h"

// An update package's size limits, both inclusive.
inline constexpr int64_t kMinPackageBytes = 4096;
inline constexpr int64_t kMaxPackageBytes = 1073741824;

// The text telling the client that a package of `size` bytes is refused;
// empty when the size lies within the limits.
std::string PackageSizeError(int64_t size);
// The same for the file at `path`; a file that cannot be read is too small.
std::string PackageFileSizeError(const std::string& path);

// Removes the refused package at `path`, so that no install can take it
// through an older `record` naming the same path. When it cannot be removed,
// logs that and removes the record instead (logged too when that fails).
void DropRefusedPackage(const std::string& path, const JsonPersist& record);

#endif  // INCLUDE_PACKAGE_SIZE_H_
