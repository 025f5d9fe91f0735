/*
 * Copies a list of files and folders from one tree to another. _copy_files creates the folders
 * itself and hands regular files to a copier, the one in g_copier or CopyFileReplacing when that
 * is null. CopyFileReplacing fills a temporary file through FillTemp and renames it over the
 * target last, so a failed copy leaves the old target as it was.
 */
#include "include/file_ops.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::atomic<FileCopier> g_copier{nullptr};

bool CopyContent(int in, int out, off_t size) {
  off_t offset = 0;
  while (offset < size) {
    // One call may move less than asked; it advances offset, so the loop resumes where it stopped.
    ssize_t n = sendfile(out, in, &offset, static_cast<size_t>(size - offset));
    if (n < 0 && errno == EINTR)
      continue;
    // Zero before the end means that the source shrank after fstat.
    if (n <= 0)
      return false;
  }
  return true;
}

// Copies into `temp`, an open new file; false on any failure.
bool FillTemp(const std::string& from, int out) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  struct stat st;
  bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && CopyContent(in, out, st.st_size) &&
            fchmod(out, st.st_mode & 0777) == 0;
  close(in);
  return ok;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  // In the target's own folder, since rename cannot cross file systems.
  std::string temp = to + kTemporaryMark + "XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0)
    return false;
  bool ok = FillTemp(from, out);
  // A write error may show only at close, so this comes before the rename.
  ok = close(out) == 0 && ok;
  if (ok && rename(temp.c_str(), to.c_str()) == 0)
    return true;
  unlink(temp.c_str());
  return false;
}

void SetFileCopierForTesting(FileCopier copier) {
  g_copier = copier;
}

int _copy_files(const std::string& from,
                const std::string& to,
                const std::vector<std::string>& relative,
                std::vector<std::string>* record) {
  if (!record)
    return -1;
  record->clear();
  FileCopier copier = g_copier.load();
  if (!copier)
    copier = &CopyFileReplacing;
  // A folder has to precede its contents here, or the copy into it fails.
  for (const std::string& rel : relative) {
    fs::path source = fs::path(from) / rel;
    fs::path target = fs::path(to) / rel;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(source, ec);
    if (fs::is_regular_file(status)) {
      if (!copier(source.string(), target.string()))
        return -1;
      record->push_back(rel);
    } else if (fs::is_directory(status) && !fs::is_directory(target, ec)) {
      if (!fs::create_directories(target, ec))
        return -1;
    }
  }
  return 0;
}
