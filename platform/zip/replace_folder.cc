#include "platform/zip/replace_folder.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zip {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const std::string& what) {
  if (error)
    *error = what + ": " + std::strerror(errno);
  return false;
}

bool SwapByRenames(const std::string& staging,
                   const std::string& target,
                   const std::string& aside,
                   std::string* error) {
  std::error_code ignored;
  fs::remove_all(aside, ignored);
  if (rename(target.c_str(), aside.c_str()) != 0)
    return Fail(error, "cannot move " + target + " aside");
  if (rename(staging.c_str(), target.c_str()) != 0) {
    const int failure = errno;
    if (rename(aside.c_str(), target.c_str()) != 0)
      return Fail(error, "cannot move " + target + " back from " + aside);
    errno = failure;
    return Fail(error, "cannot move " + staging + " in");
  }
  fs::remove_all(aside, ignored);
  return true;
}

}  // namespace

bool ReplaceFolder(const std::string& staging,
                   const std::string& target,
                   const std::string& aside,
                   std::string* error) {
  std::error_code ignored;
  if (!fs::exists(fs::symlink_status(target, ignored))) {
    if (rename(staging.c_str(), target.c_str()) == 0)
      return true;
    // Something came in the meantime: replace it as below.
    if (errno != ENOTEMPTY && errno != EEXIST)
      return Fail(error, "cannot move " + staging + " in");
  }
  if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(staging, ignored);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS)
    return Fail(error, "cannot exchange " + staging + " with " + target);
  return SwapByRenames(staging, target, aside, error);
}

}  // namespace zip
