/*
 * Loads a file in one read after checking its type and length on the open handle.
 */
#include "src/common/downloads/page_download_read.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "src/common/downloads/page_download_paths.h"

namespace downloads {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Asks the open handle and not the path, so the file checked is the file read; fopen with "rb" can
// succeed on a folder.
bool IsRegularFile(FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || !IsRegularFile(file.get()))
    return false;
  const int length = filelength(file.get());
  if (length < 0)
    return false;
  bytes->resize(static_cast<size_t>(length));
  // An empty file is a success with no bytes. A file that shrank after its length was taken reads
  // short and fails.
  if (length > 0 && std::fread(&(*bytes)[0], 1, bytes->size(), file.get()) != bytes->size()) {
    bytes->clear();
    return false;
  }
  return true;
}

}  // namespace downloads
