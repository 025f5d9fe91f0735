#include "src/common/util/folder_name.h"

namespace util {

std::string PlainFolderName(const std::string& name) {
  const bool plain = name != "." && name != ".." && name.find('/') == std::string::npos &&
                     name.find('\0') == std::string::npos;
  return plain ? name : std::string();
}

}  // namespace util
