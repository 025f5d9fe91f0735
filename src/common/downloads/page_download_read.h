#ifndef SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_READ_H_
#define SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_READ_H_

#include <string>

namespace downloads {

// Reads a whole regular file of at most the int range into bytes. False,
// with bytes empty, for anything else (missing, a folder, too long, or a
// read that ends early).
bool ReadWholeFile(const std::string& path, std::string* bytes);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_READ_H_
