#include "include/replace_bundle.h"

#include <fcntl.h>
#include <glog/logging.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where the new bundle is made, and where the old one goes.
std::string StagingPath(const std::string& target) {
  return target + ".new";
}

std::string AsidePath(const std::string& target) {
  return target + ".old";
}

// Without an exchange, the old bundle is renamed aside first; an earlier run
// killed between the two renames left it there.
void RecoverAside(const std::string& target) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec)) && fs::is_directory(AsidePath(target), ec))
    fs::rename(AsidePath(target), target, ec);
}

bool SwapByRenames(const std::string& staging, const std::string& target) {
  std::string aside = AsidePath(target);
  std::error_code ec;
  fs::remove_all(aside, ec);
  if (rename(target.c_str(), aside.c_str()) != 0)
    return false;
  if (rename(staging.c_str(), target.c_str()) != 0) {
    if (rename(aside.c_str(), target.c_str()) != 0)
      LOG(INFO) << "cannot put the old bundle back from " << aside << ": " << std::strerror(errno);
    return false;
  }
  fs::remove_all(aside, ec);
  return true;
}

bool PutInPlace(const std::string& staging, const std::string& target) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec)))
    return rename(staging.c_str(), target.c_str()) == 0;
  if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(staging, ec);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  return SwapByRenames(staging, target);
}

}  // namespace

bool ReplaceBundle(const std::string& bundle, const std::string& target) {
  if (bundle.empty() || target.empty())
    return false;
  RecoverAside(target);
  std::string staging = StagingPath(target);
  std::error_code ec;
  fs::remove_all(staging, ec);
  fs::copy(bundle, staging, fs::copy_options::recursive, ec);
  if (ec || !PutInPlace(staging, target)) {
    fs::remove_all(staging, ec);
    return false;
  }
  return true;
}
