/*
 * File helpers for unpacking archives, testing existence and hashing contents. Failures come back
 * as -1, false or an empty string.
 */
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "platform/zip/zip.h"
#include "src/common/util/md5.h"
#include "src/common/util/util.h"

namespace util {

int UnZipFile(std::string zip, std::string folder, uint64_t max_unpacked_bytes) {
  if (zip.empty() || folder.empty())
    return -1;
  std::string reason;
  if (zip::UnzipToFolder(zip, folder, &reason, max_unpacked_bytes))
    return 0;
  error("unzip %s failed: %s", zip.c_str(), reason.c_str());
  return -1;
}

bool fileExist(std::string path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string getFileMd5(std::string path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::string();
  // A larger stream buffer than the default spares most of the read calls.
  std::vector<char> buffer(64 * 1024);
  // The buffer is declared before the stream so that it outlives it, and it is set before open
  // because libstdc++ ignores the request afterwards.
  std::ifstream in;
  in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  in.open(path, std::ios::binary);
  if (!in)
    return std::string();
  MD5 md5;
  md5.update(in);
  // MD5::update closes the stream but keeps its bad state, so a read error yields no digest of
  // partial data.
  if (in.bad())
    return std::string();
  return md5.toString();
}

}  // namespace util
