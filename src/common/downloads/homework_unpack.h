#ifndef SRC_COMMON_DOWNLOADS_HOMEWORK_UNPACK_H_
#define SRC_COMMON_DOWNLOADS_HOMEWORK_UNPACK_H_

#include <string>

// Unpacks the package archive into a new folder beside the package folder
// (util::UnZipFile) and, only when every entry was unpacked, puts it in the
// package folder's place as a whole (on any file system: one without an
// atomic exchange gets two renames). A failed unpack leaves nothing behind
// and the package folder, with an earlier good package, as it was; so a
// package folder only ever holds a whole package. Something at the package
// folder's path that is not a folder is never replaced (-1). What unpacks
// that ended mid-way left beside the folder is removed first. 0 or -1.
int UnZipFile(std::string zip, std::string folder);

#endif  // SRC_COMMON_DOWNLOADS_HOMEWORK_UNPACK_H_
