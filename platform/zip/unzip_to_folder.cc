#include "platform/zip/zip.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "platform/zip/entry_path.h"

namespace zip {
namespace {

constexpr unsigned kMadeOnUnix = 3;
constexpr unsigned long kDosDirectory = 0x10;
constexpr mode_t kDefaultFileMode = 0644;

// Owns one descriptor and closes it once; any negative value means none, since 0 is a valid
// descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) : fd_(other.fd_) { other.fd_ = -1; }
  // The swap hands the old descriptor to `other`, whose destructor closes it. OpenFolder relies on
  // this to release each parent as it steps down.
  FileDescriptor& operator=(FileDescriptor&& other) {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Owns the minizip handle, which is null when the file could not be opened as a zip, so get() must
// be tested before use.
class Archive {
 public:
  explicit Archive(const std::string& path) : file_(unzOpen64(path.c_str())) {}
  ~Archive() {
    if (file_)
      unzClose(file_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  unzFile get() const { return file_; }

 private:
  unzFile file_;
};

// `segments` stays empty until Unpack fills it from `name`. `mode` counts only when `has_mode` is
// set; otherwise a default applies.
struct Entry {
  std::string name;
  std::vector<std::string> segments;
  bool directory = false;
  bool special = false;
  bool has_mode = false;
  mode_t mode = 0;
  time_t mtime = 0;
  bool encrypted = false;
};

struct PendingDirectory {
  std::vector<std::string> segments;
  bool has_mode;
  mode_t mode;
  time_t mtime;
};

// One unpack below `root`: what it still may write and what it has made.
struct Unpacking {
  // Borrowed from UnzipToFolder, which keeps the descriptor open for the whole unpack and closes
  // it.
  int root = -1;
  // `limit` keeps the starting figure for the error text, while `budget` shrinks across all
  // entries together.
  uint64_t limit = 0;
  uint64_t budget = 0;
  std::vector<PendingDirectory> folders;
  std::vector<std::vector<std::string>> made_files;
  std::vector<std::vector<std::string>> made_folders;  // in the order made
  // Set by a failure that must leave nothing behind (no room for the data).
  bool undo = false;
};

// The last two, kNotWritten and kOverLimit, make DataFailure ask for an undo; kDamaged does not.
enum class Copy { kDone, kDamaged, kNotWritten, kOverLimit };

// Returns false so that callers can report and leave in one statement; `error` may be null.
bool Fail(std::string* error, const std::string& text) {
  if (error)
    *error = text;
  return false;
}

std::string Quoted(const std::string& name) {
  return "entry \"" + name + "\"";
}

// A folder that cannot be opened without following a link is refused.
std::string FolderFailure(const std::string& name) {
  if (errno == ELOOP || errno == ENOTDIR)
    return Quoted(name) + ": refused, its folder is a link or not a folder";
  return Quoted(name) + ": cannot create its folder: " + std::strerror(errno);
}

// Zip dates are local time without a zone. minizip gives the full year, so 2024 becomes 124 for
// mktime, and months already count from 0. The -1 lets mktime work out daylight saving itself.
time_t DosTime(const tm_unz& date) {
  struct tm local;
  std::memset(&local, 0, sizeof(local));
  local.tm_sec = static_cast<int>(date.tm_sec);
  local.tm_min = static_cast<int>(date.tm_min);
  local.tm_hour = static_cast<int>(date.tm_hour);
  local.tm_mday = static_cast<int>(date.tm_mday);
  local.tm_mon = static_cast<int>(date.tm_mon);
  local.tm_year = static_cast<int>(date.tm_year) - 1900;
  local.tm_isdst = -1;
  return mktime(&local);
}

// Reads the header twice: first for the length of the name, then for its text into a buffer of
// that size.
bool ReadEntry(unzFile archive, Entry* entry, std::string* error) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return Fail(error, "damaged archive: unreadable entry header");
  std::vector<char> name(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return Fail(error, "damaged archive: unreadable entry name");
  // The explicit length keeps any NUL inside the name, so SplitEntryPath can see it and refuse the
  // entry.
  entry->name.assign(name.data(), info.size_filename);
  entry->directory = !entry->name.empty() && entry->name.back() == '/';
  entry->encrypted = (info.flag & 1) != 0;
  entry->mtime = DosTime(info.tmu_date);
  // The high byte of the version names the system that made the entry, and on Unix the upper 16
  // bits of the attributes are its mode. For example 0x81A40000 shifts to 0100644, a regular file
  // with mode 0644. A symbolic link, 0120777, is marked special. A type of 0 passes as an ordinary
  // entry, and the set-user-id, set-group-id and sticky bits are masked away.
  if ((info.version >> 8) == kMadeOnUnix) {
    mode_t unix_mode = static_cast<mode_t>(info.external_fa >> 16);
    mode_t type = unix_mode & S_IFMT;
    entry->directory = entry->directory || type == S_IFDIR;
    entry->special = type != 0 && type != S_IFREG && type != S_IFDIR;
    entry->has_mode = (unix_mode & 0777) != 0;
    entry->mode = unix_mode & 0777;
  } else if (info.external_fa & kDosDirectory) {
    entry->directory = true;
  }
  return true;
}

// Opens the folder `root`/`segments[0..count)`, creating missing folders
// when `made` is given and noting each one there. Never follows a symbolic
// link, so no path can leave `root`.
FileDescriptor OpenFolder(int root,
                          const std::vector<std::string>& segments,
                          size_t count,
                          std::vector<std::vector<std::string>>* made = nullptr) {
  // A duplicate, so that closing `current` on the way down leaves the caller's `root` open. With a
  // count of 0 this duplicate is the result.
  FileDescriptor current(fcntl(root, F_DUPFD_CLOEXEC, 0));
  for (size_t i = 0; i < count && current.valid(); ++i) {
    const char* segment = segments[i].c_str();
    if (made) {
      // EEXIST is no failure here, since the openat below decides whether what exists is a real
      // folder.
      if (mkdirat(current.get(), segment, 0755) == 0)
        made->emplace_back(segments.begin(), segments.begin() + i + 1);
      else if (errno != EEXIST)
        return FileDescriptor();
    }
    current = FileDescriptor(
        openat(current.get(), segment, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return current;
}

// Makes a hidden file next to the final one, readable only by its owner until the attributes are
// set. O_EXCL guarantees that it is new, so an existing file or link is not opened.
FileDescriptor CreateTemporary(int folder, const std::string& leaf, std::string* temporary) {
  std::random_device seed;
  std::mt19937 random(seed());
  // The leaf is cut to 200 bytes to leave room for the additions: 1 + 200 + 7 + at most 10 digits
  // is 218, below the usual limit of 255. Only a name already taken leads to another try.
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = "." + leaf.substr(0, 200) + ".unzip-" + std::to_string(random());
    int fd = openat(folder, temporary->c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST)
      return FileDescriptor(fd);
  }
  return FileDescriptor();
}

// Counts the data against the budget, since an entry's stated size is no
// bound on what it unpacks to.
Copy CopyData(unzFile archive, int fd, uint64_t* budget) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    int read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read < 0)
      return Copy::kDamaged;
    if (read == 0)
      return Copy::kDone;
    // Tested before writing, so the excess never reaches the disk. With 100000 bytes left, a chunk
    // of 65536 leaves 34464, and a second full chunk is over the limit; a chunk that uses up the
    // budget exactly still passes.
    if (static_cast<uint64_t>(read) > *budget)
      return Copy::kOverLimit;
    *budget -= static_cast<uint64_t>(read);
    // write may take only part of the chunk, so the loop goes on from `done`, and a call
    // interrupted by a signal is repeated.
    for (int done = 0; done < read;) {
      ssize_t written = write(fd, buffer.data() + done, static_cast<size_t>(read - done));
      if (written < 0 && errno == EINTR)
        continue;
      if (written < 0)
        return Copy::kNotWritten;
      if (written == 0) {
        // A write of 0 bytes sets no errno, so one is supplied for the error text.
        errno = ENOSPC;
        return Copy::kNotWritten;
      }
      done += static_cast<int>(written);
    }
  }
}

std::string CopyFailure(Copy copy, int copy_errno, uint64_t limit) {
  switch (copy) {
    case Copy::kDamaged:
      return ": truncated or damaged data";
    case Copy::kNotWritten:
      return std::string(": cannot write: ") + std::strerror(copy_errno);
    case Copy::kOverLimit:
      return ": unpacked size over the limit of " + std::to_string(limit) + " bytes";
    case Copy::kDone:
      break;
  }
  return std::string();
}

// Works on the open descriptor, so the name cannot come to mean something else in between. Access
// and modification time both get `mtime`.
bool SetAttributes(int fd, bool has_mode, mode_t mode, mode_t fallback, time_t mtime) {
  struct timespec times[2];
  times[0].tv_sec = mtime;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return fchmod(fd, has_mode ? mode : fallback) == 0 && futimens(fd, times) == 0;
}

// Why the entry's data did not land in its file, or "" when it did.
std::string DataFailure(unzFile archive, int out, Unpacking* unpacking) {
  const Copy copy = CopyData(archive, out, &unpacking->budget);
  // Saved at once because closing the entry may change errno before the message is built.
  const int copy_errno = errno;
  // minizip compares the checksum when a fully read entry is closed, so the data counts as good
  // only after this result. A copy failure is reported first, as it is the cause.
  const int closed = unzCloseCurrentFile(archive);
  unpacking->undo = copy == Copy::kNotWritten || copy == Copy::kOverLimit;
  if (copy != Copy::kDone)
    return CopyFailure(copy, copy_errno, unpacking->limit);
  if (closed == UNZ_CRCERROR)
    return ": CRC error";
  if (closed != UNZ_OK)
    return ": damaged archive";
  return std::string();
}

// Writes to a temporary file and renames it over the final name only when data, checksum and
// attributes are all in order. A failed entry therefore leaves an earlier file of that name
// untouched. The caller must have filled `segments`, because the last one is the file name and the
// size is reduced by one.
bool WriteFile(unzFile archive, Unpacking* unpacking, const Entry& entry, std::string* error) {
  FileDescriptor folder = OpenFolder(unpacking->root, entry.segments, entry.segments.size() - 1,
                                     &unpacking->made_folders);
  if (!folder.valid())
    return Fail(error, FolderFailure(entry.name));
  const std::string& leaf = entry.segments.back();
  std::string temporary;
  FileDescriptor out = CreateTemporary(folder.get(), leaf, &temporary);
  if (!out.valid())
    return Fail(error, Quoted(entry.name) + ": cannot create file: " + std::strerror(errno));
  if (unzOpenCurrentFile(archive) != UNZ_OK) {
    unlinkat(folder.get(), temporary.c_str(), 0);
    return Fail(error, Quoted(entry.name) + ": damaged archive");
  }
  std::string failure = DataFailure(archive, out.get(), unpacking);
  if (failure.empty() &&
      !SetAttributes(out.get(), entry.has_mode, entry.mode, kDefaultFileMode, entry.mtime))
    failure = std::string(": cannot set attributes: ") + std::strerror(errno);
  // Both names are in the same folder, so the rename replaces the target in one step. If the
  // target is a link, the link itself is replaced and not the file it points to.
  if (failure.empty() && renameat(folder.get(), temporary.c_str(), folder.get(), leaf.c_str()) != 0)
    failure = std::string(": cannot replace file: ") + std::strerror(errno);
  if (failure.empty()) {
    unpacking->made_files.push_back(entry.segments);
    return true;
  }
  unlinkat(folder.get(), temporary.c_str(), 0);
  return Fail(error, Quoted(entry.name) + failure);
}

// The checks run before anything is made for an entry, but entries before it are already on disk.
// The loop ends well only on minizip's end-of-list status; any other status means a broken list.
bool Unpack(unzFile archive, Unpacking* unpacking, std::string* error) {
  int status = unzGoToFirstFile(archive);
  while (status == UNZ_OK) {
    Entry entry;
    if (!ReadEntry(archive, &entry, error))
      return false;
    if (!SplitEntryPath(entry.name, &entry.segments))
      return Fail(error, Quoted(entry.name) + ": refused, an absolute or \"..\" path");
    if (entry.special)
      return Fail(error, Quoted(entry.name) + ": refused, a link or special file");
    if (entry.encrypted)
      return Fail(error, Quoted(entry.name) + ": refused, encrypted");
    if (entry.directory) {
      if (!OpenFolder(unpacking->root, entry.segments, entry.segments.size(),
                      &unpacking->made_folders)
               .valid())
        return Fail(error, FolderFailure(entry.name));
      // Only folders with an entry of their own are noted here; those made on the way to a file
      // keep the mode and date they got when created.
      unpacking->folders.push_back({entry.segments, entry.has_mode, entry.mode, entry.mtime});
    } else if (!WriteFile(archive, unpacking, entry, error)) {
      return false;
    }
    status = unzGoToNextFile(archive);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE)
    return Fail(error, "damaged archive: broken entry list");
  return true;
}

// Folder modes and dates are set last: a read-only folder must still take
// its entries, and writing entries changes a folder's date.
bool ApplyFolderAttributes(const Unpacking& unpacking, std::string* error) {
  // Going backwards reaches a subfolder before its parent when the archive lists parents first, so
  // a parent's restrictive mode does not block the way down.
  for (auto it = unpacking.folders.rbegin(); it != unpacking.folders.rend(); ++it) {
    FileDescriptor folder = OpenFolder(unpacking.root, it->segments, it->segments.size());
    if (!folder.valid() || !SetAttributes(folder.get(), it->has_mode, it->mode, 0755, it->mtime))
      return Fail(error, "cannot set attributes of a folder: " + std::string(std::strerror(errno)));
  }
  return true;
}

// Removes the files and then the folders that the unpack made, newest first.
void RemoveMade(const Unpacking& unpacking) {
  for (auto it = unpacking.made_files.rbegin(); it != unpacking.made_files.rend(); ++it) {
    FileDescriptor folder = OpenFolder(unpacking.root, *it, it->size() - 1);
    if (folder.valid())
      unlinkat(folder.get(), it->back().c_str(), 0);
  }
  // Newest first puts a subfolder before the folder that holds it. AT_REMOVEDIR removes only empty
  // folders, so one that holds anything else stays.
  for (auto it = unpacking.made_folders.rbegin(); it != unpacking.made_folders.rend(); ++it) {
    FileDescriptor folder = OpenFolder(unpacking.root, *it, it->size() - 1);
    if (folder.valid())
      unlinkat(folder.get(), it->back().c_str(), AT_REMOVEDIR);
  }
}

// `folder` and those of its parents that do not exist yet, deepest first.
std::vector<std::filesystem::path> MissingFolders(const std::string& folder) {
  std::vector<std::filesystem::path> missing;
  std::filesystem::path path(folder);
  if (!path.has_filename())
    path = path.parent_path();
  std::error_code ec;
  while (!path.empty() && std::filesystem::symlink_status(path, ec).type() ==
                              std::filesystem::file_type::not_found) {
    missing.push_back(path);
    if (!path.has_parent_path() || path.parent_path() == path)
      break;
    path = path.parent_path();
  }
  return missing;
}

// Removes what the unpack made below `root` and the folders that were made
// to hold it, each only while empty.
void Undo(const Unpacking& unpacking, const std::vector<std::filesystem::path>& made_for_root) {
  RemoveMade(unpacking);
  for (const std::filesystem::path& folder : made_for_root)
    rmdir(folder.c_str());
}

}  // namespace

bool UnzipToFolder(const std::string& archive,
                   const std::string& folder,
                   std::string* error,
                   uint64_t max_unpacked_bytes) {
  if (archive.empty() || folder.empty())
    return Fail(error, "no archive or no folder given");
  Archive zip(archive);
  if (!zip.get())
    return Fail(error, "cannot open archive (missing, truncated or not a zip file)");
  const std::vector<std::filesystem::path> made_for_root = MissingFolders(folder);
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  FileDescriptor root(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid())
    return Fail(error, "cannot open folder: " + std::string(std::strerror(errno)));
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
    return Fail(error, "damaged archive");
  if (global.number_entry == 0)
    return true;
  Unpacking unpacking;
  unpacking.root = root.get();
  unpacking.limit = max_unpacked_bytes;
  unpacking.budget = max_unpacked_bytes;
  if (Unpack(zip.get(), &unpacking, error))
    return ApplyFolderAttributes(unpacking, error);
  if (unpacking.undo)
    Undo(unpacking, made_for_root);
  return false;
}

}  // namespace zip
