#ifndef TESTS_ZIP_ZIP_BUILDER_H_
#define TESTS_ZIP_ZIP_BUILDER_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace zip_test {

// One archive entry. A `unix_mode` of 0 writes a DOS-made entry without
// permission bits; otherwise the entry is marked as made on Unix with that
// st_mode (type bits included, e.g. S_IFREG | 0755 or S_IFLNK | 0777).
struct ZipEntry {
  std::string name;
  std::string content;
  mode_t unix_mode = 0;
  bool stored = false;  // no compression, so the data bytes lie in the file as is
  int year = 2021, month = 6, day = 15, hour = 10, minute = 30, second = 40;
};

// Writes the archive with minizip's writer; false on failure.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace zip_test

#endif  // TESTS_ZIP_ZIP_BUILDER_H_
