/*
 * Replaces a package folder in one step: the archive is unpacked into a staging folder, which is
 * then renamed or swapped into place. Staging shares the target's parent, because a rename cannot
 * cross file systems.
 */
#include "src/common/downloads/homework_unpack.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "src/common/downloads/page_download_settings.h"
#include "src/common/util/util.h"

namespace {

namespace fs = std::filesystem;

// A new, empty folder beside `folder`, hidden by its leading dot.
bool MakeStagingFolder(const fs::path& folder, std::string* staging) {
  // The error can be ignored, because mkdtemp fails as well when the parent is missing.
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  std::string pattern =
      (folder.parent_path() / ("." + folder.filename().string())).string() + ".unpack-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer ending in
  // NUL. It creates the folder as 0700, hence the chmod.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()) || chmod(name.data(), 0755) != 0)
    return false;
  *staging = name.data();
  return true;
}

// Puts `staging` at `folder`; what stood there before is removed.
bool PutInPlace(const std::string& staging, const std::string& folder) {
  if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Only an existing target leads to the swap. RENAME_EXCHANGE trades both names atomically, so
  // staging afterwards names the old package, and that is what gets removed.
  if (errno != EEXIST ||
      renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0)
    return false;
  std::error_code ignored;
  fs::remove_all(staging, ignored);
  return true;
}

}  // namespace

int UnZipFile(std::string zip, std::string folder) {
  std::string staging;
  if (zip.empty() || folder.empty() || !MakeStagingFolder(folder, &staging))
    return -1;
  const uint64_t limit = downloads::GetSettings().max_unpacked_bytes;
  if (util::UnZipFile(zip, staging, limit) == 0 && PutInPlace(staging, folder))
    return 0;
  std::error_code ignored;
  fs::remove_all(staging, ignored);
  return -1;
}
