#include "include/replace_bundle.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

#include "platform/zip/replace_folder.h"

namespace fs = std::filesystem;

namespace {

// Where the new bundle is made, and where the old one goes.
std::string StagingPath(const std::string& target) {
  // A sibling of the target normally shares its file system, which rename needs.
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

bool PutInPlace(const std::string& staging, const std::string& target) {
  std::string error;
  if (zip::ReplaceFolder(staging, target, AsidePath(target), &error))
    return true;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec)) && fs::exists(AsidePath(target), ec))
    LOG(INFO) << "cannot put the old bundle back from " << AsidePath(target) << ": " << error;
  return false;
}

}  // namespace

bool ReplaceBundle(const std::string& bundle, const std::string& target) {
  if (bundle.empty() || target.empty())
    return false;
  RecoverAside(target);
  std::string staging = StagingPath(target);
  std::error_code ec;
  // Leftovers of an earlier copy would collide with the new files.
  fs::remove_all(staging, ec);
  fs::copy(bundle, staging, fs::copy_options::recursive, ec);
  if (ec || !PutInPlace(staging, target)) {
    fs::remove_all(staging, ec);
    return false;
  }
  return true;
}
