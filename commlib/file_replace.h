#ifndef COMMLIB_FILE_REPLACE_H_
#define COMMLIB_FILE_REPLACE_H_

#include <string>

namespace comm {

// Writes `content` to a new file beside `path`, flushes it to disk and
// renames it over `path`, so that a crash leaves either the old file or the
// new one. False on any failure, with `path` untouched.
bool ReplaceFile(const std::string& path, const std::string& content);

}  // namespace comm

#endif  // COMMLIB_FILE_REPLACE_H_
