/*
 * Turns a list of entries into a zip file through minizip, writing them in the given order, so
 * tests can depend on which entry comes first.
 */
#include "tests/zip/zip_builder.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace zip_test {

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!archive)
    return false;
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info = {};
    info.tmz_date.tm_year = static_cast<uInt>(entry.year);
    // Minizip counts months from 0, so June, 6, is stored as 5.
    info.tmz_date.tm_mon = static_cast<uInt>(entry.month - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(entry.day);
    info.tmz_date.tm_hour = static_cast<uInt>(entry.hour);
    info.tmz_date.tm_min = static_cast<uInt>(entry.minute);
    info.tmz_date.tm_sec = static_cast<uInt>(entry.second);
    uLong made_by = 20;
    if (entry.unix_mode != 0) {
      // The high byte names the system that made the entry, 3 for Unix, and the mode goes into the
      // upper 16 bits of the external attributes.
      made_by |= 3u << 8;
      info.external_fa = static_cast<uLong>(entry.unix_mode) << 16;
    }
    int method = entry.stored ? 0 : Z_DEFLATED;
    ok =
        ok &&
        zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, made_by, 0, 0) == ZIP_OK &&
        zipWriteInFileInZip(archive, entry.content.data(),
                            static_cast<unsigned>(entry.content.size())) == ZIP_OK &&
        zipCloseFileInZip(archive) == ZIP_OK;
  }
  // Closing comes first in the condition, so the archive handle is released even after an entry
  // failed.
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

}  // namespace zip_test
