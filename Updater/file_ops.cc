/*
 * File helpers for the updater that look up, list, empty and unpack paths and report trouble
 * through return values. Both ways of emptying a folder go through EmptyFolder and differ only in
 * how many entries they accept.
 */
#include "include/file_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "include/updater_settings.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxDeleteEntries = 1000;

// Normalized first, so that "/tmp/.." is seen as "/" too.
bool IsRoot(const std::string& path) {
  return fs::path(path).lexically_normal() == "/";
}

// Lists a folder before its contents, which _copy_files relies on. A link to a folder is listed
// but not entered, so links cannot form a loop.
void AppendSorted(const fs::path& folder, std::vector<std::string>& list) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    list.push_back(entry.string());
    if (fs::is_directory(fs::symlink_status(entry, ec)))
      AppendSorted(entry, list);
  }
}

}  // namespace

// Does not follow links: a dangling link exists.
bool _PathFileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

void _DeleteFile(const std::string& path) {
  std::error_code ec;
  if (_PathFileExists(path))
    fs::remove_all(path, ec);
}

namespace {

// Counts before deleting, so a folder over the limit is refused untouched. A missing folder counts
// as empty and is not created.
int EmptyFolder(const std::string& path, size_t max_entries) {
  if (path.empty() || IsRoot(path))
    return -1;
  std::error_code ec;
  size_t count = 0;
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    if (++count > max_entries)
      return -1;
  }
  if (count == 0)
    return 0;
  fs::remove_all(path, ec);
  if (ec) {
    fprintf(stderr, "error delete errno:%d\n", ec.value());
    return -1;
  }
  // remove_all took the folder itself as well.
  fs::create_directories(path, ec);
  return ec ? -1 : 0;
}

}  // namespace

int _DeleteDir(const std::string& path, bool flag) {
  return EmptyFolder(path, kMaxDeleteEntries);
}

int _EmptyPackageDir(const std::string& path) {
  return EmptyFolder(path, SIZE_MAX);
}

// Appends to the list; the result includes entries it already held.
int _GetFolderFiles(const std::string& folder, std::vector<std::string>& list, bool flag) {
  AppendSorted(folder, list);
  return static_cast<int>(list.size());
}

int _UnZipFile(const std::string& zip, const std::string& folder) {
  std::string error;
  if (zip::UnzipToFolder(zip, folder, &error, GetUpdaterSettings().max_unpacked_bytes))
    return 0;
  fprintf(stderr, "unzip %s: %s\n", zip.c_str(), error.c_str());
  return -1;
}
