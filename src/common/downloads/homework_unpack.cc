#include "src/common/downloads/homework_unpack.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/zip/replace_folder.h"
#include "src/common/downloads/page_download_settings.h"
#include "src/common/util/util.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStagingMark[] = ".unpack-";
constexpr char kAsideEnding[] = ".old";
// What mkdtemp puts in place of its XXXXXX.
constexpr size_t kUniqueLength = 6;

// Staging folders of a package folder are hidden beside it:
// "." + name + ".unpack-" + 6 characters, and, while an old package is moved
// aside, that name + ".old".
std::string StagingPrefix(const fs::path& folder) {
  return "." + folder.filename().string() + kStagingMark;
}

bool IsUniquePart(const std::string& text) {
  if (text.size() != kUniqueLength)
    return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

// A staging folder, locked for as long as the object lives: the lock tells
// other unpacks, in this process or another, that it is in use.
class StagingFolder {
 public:
  StagingFolder() = default;
  ~StagingFolder() {
    if (fd_ >= 0)
      close(fd_);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // A new, empty folder beside `folder`.
  bool Make(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    const std::string pattern = (folder.parent_path() / StagingPrefix(folder)).string() + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()) || chmod(name.data(), 0755) != 0)
      return false;
    path_ = name.data();
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat held;
    struct stat named;
    // A sweep of another unpack may have taken it for stale between its
    // making and its locking.
    return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0 && fstat(fd_, &held) == 0 &&
           lstat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
           held.st_dev == named.st_dev;
  }

  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Whether nobody holds the staging folder at `path`: true when it can be
// locked, or when it is gone.
bool IsUnused(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT;
  const bool unused = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return unused;
}

// The staging folder that the entry `name` belongs to (the entry itself, or
// the folder whose old package it holds aside); empty when it is none.
std::string StagingNameOf(const std::string& name) {
  const size_t mark = name.rfind(kStagingMark);
  if (name.empty() || name[0] != '.' || mark == std::string::npos)
    return std::string();
  const size_t unique = mark + std::strlen(kStagingMark);
  const std::string rest = name.substr(unique + std::min(name.size() - unique, kUniqueLength));
  if (!IsUniquePart(name.substr(unique, kUniqueLength)) || (!rest.empty() && rest != kAsideEnding))
    return std::string();
  return name.substr(0, unique + kUniqueLength);
}

// Removes what unpacks that ended mid-way (the process ending with them) left
// beside the package folder; those of running unpacks stay.
void RemoveStaleStaging(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string staging = StagingNameOf(it->path().filename().string());
    if (!staging.empty() && IsUnused((folder.parent_path() / staging).string()))
      stale.push_back(it->path());
  }
  for (const fs::path& path : stale)
    fs::remove_all(path, ec);
}

// Puts `staging` at `folder`, which may only be this package's own folder:
// anything else standing at its path (the archive of another package whose
// id is this one's without ".zip", a link) is never replaced.
bool PutInPlace(const std::string& staging, const std::string& folder) {
  struct stat existing;
  if (lstat(folder.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
    util::error("homework: %s is no package folder, not replaced", folder.c_str());
    return false;
  }
  std::string error;
  if (zip::ReplaceFolder(staging, folder, staging + kAsideEnding, &error))
    return true;
  util::error("homework: %s", error.c_str());
  return false;
}

}  // namespace

int UnZipFile(std::string zip, std::string folder) {
  if (zip.empty() || folder.empty())
    return -1;
  RemoveStaleStaging(folder);
  StagingFolder staging;
  bool done = false;
  if (staging.Make(folder)) {
    const uint64_t limit = downloads::GetSettings().max_unpacked_bytes;
    done = util::UnZipFile(zip, staging.path(), limit) == 0 && PutInPlace(staging.path(), folder);
  }
  std::error_code ignored;
  if (!done && !staging.path().empty())
    fs::remove_all(staging.path(), ignored);
  return done ? 0 : -1;
}
