#ifndef SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_PATHS_H_
#define SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_PATHS_H_

#include <cstdio>
#include <string>

// The page-download folder (data folder + "download/"), ending in "/";
// creates the data folder but not the download folder.
std::string getDownloadDir();

// The file's length by seeking to its end; the position is back at the start
// afterwards. -1 when it cannot be told or is beyond the int range.
int filelength(FILE* file);

namespace downloads {

// Whether a page-given relative path stays below its folder: not absolute,
// without a ".." segment and without a NUL.
bool IsContained(const std::string& relative);
// Whether a relative path names its folder itself ("", ".", "./", ...).
bool NamesFolderItself(const std::string& relative);
// The URL text after its last "/" (query and fragment included); empty when
// it has no "/".
std::string UrlFileName(const std::string& url);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_PATHS_H_
