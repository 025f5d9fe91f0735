#ifndef INCLUDE_PACKAGE_SIZE_H_
#define INCLUDE_PACKAGE_SIZE_H_

#include <cstdint>
#include <string>

// An update package's size limits, both inclusive.
inline constexpr int64_t kMinPackageBytes = 4096;
inline constexpr int64_t kMaxPackageBytes = 1073741824;

// The text telling the client that a package of `size` bytes is refused;
// empty when the size lies within the limits.
std::string PackageSizeError(int64_t size);
// The same for the file at `path`; a file that cannot be read is too small.
std::string PackageFileSizeError(const std::string& path);

#endif  // INCLUDE_PACKAGE_SIZE_H_
