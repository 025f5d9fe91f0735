#ifndef SRC_COMMON_UTIL_FOLDER_NAME_H_
#define SRC_COMMON_UTIL_FOLDER_NAME_H_

#include <string>

namespace util {

// `name` when it names one folder inside its parent, else empty: "", "."
// and "..", and names holding a "/" or a NUL (where the file system would
// stop reading) name no such folder. For configuration values that name a
// folder which is later created or deleted.
std::string PlainFolderName(const std::string& name);

}  // namespace util

#endif  // SRC_COMMON_UTIL_FOLDER_NAME_H_
