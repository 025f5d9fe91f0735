/*
 * Directory and file helpers over std::filesystem that take an error_code, so filesystem errors
 * show in the result instead of being thrown.
 */
#include "include/cef_file_util.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool CefCreateDirectory(const CefString& full_path) {
  if (full_path.empty())
    return false;
  std::error_code error;
  fs::create_directories(full_path.ToString(), error);
  // create_directories returns false for a directory that already exists, so its result is ignored
  // and the final state decides.
  return fs::is_directory(full_path.ToString(), error);
}

bool CefDirectoryExists(const CefString& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path.ToString(), error);
}

// A path that is already gone counts as deleted. Without recursive, a directory is removed only if
// it is empty.
bool CefDeleteFile(const CefString& path, bool recursive) {
  if (path.empty())
    return false;
  const fs::path target(path.ToString());
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (!fs::exists(status))
    return true;
  // A link is removed itself, never followed.
  if (recursive && fs::is_directory(status))
    fs::remove_all(target, error);
  else
    fs::remove(target, error);
  return !error;
}
