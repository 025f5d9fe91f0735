/*
 * Packs files into a zip with minizip, one deflated entry per file, streamed in chunks so that
 * file size does not drive memory use. The first failure stops the loop, but the entry and the
 * archive are still closed.
 */
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/webhost/webhost_functions.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The source is opened before the entry is started, so a missing file adds no entry. A path ending
// in "/" has an empty base name and is refused.
bool AddFile(zipFile zip, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string name = BaseName(path);
  if (!in || name.empty())
    return false;
  zip_fileinfo info{};
  if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
    return false;
  std::vector<char> chunk(64 * 1024);
  bool ok = true;
  // The last read usually comes up short and sets the fail state, yet its bytes still count:
  // 100000 bytes arrive as 65536 and then 34464. Only bad() afterwards tells a real read error
  // from the end of the file.
  while (ok && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    if (got > 0)
      ok = zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(got)) == ZIP_OK;
  }
  ok = ok && !in.bad();
  // The close stands first so that it runs even when `ok` is already false.
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

}  // namespace

bool WebHost_ZipFile(const char* zip_path, const char** files, int count, bool append) {
  if (!zip_path || !*zip_path || !files || count < 1)
    return false;
  zipFile zip = zipOpen64(zip_path, append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
  if (!zip)
    return false;
  bool ok = true;
  for (int i = 0; ok && i < count; ++i)
    ok = files[i] && AddFile(zip, files[i]);
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  // Only an archive started here is deleted; one opened for appending stays on disk.
  if (!ok && !append)
    std::remove(zip_path);
  return ok;
}
