/*
 * Turns an entry name into folder segments that cannot climb out of the target folder: "a//./b/"
 * gives "a" and "b", while "a/../b" is refused even though it would stay inside.
 */
#include "platform/zip/entry_path.h"

namespace zip {

bool SplitEntryPath(const std::string& name, std::vector<std::string>* segments) {
  segments->clear();
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The bound includes size() itself, so a name ending in "/" takes one more turn with an empty
  // segment, which is dropped.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos)
      end = name.size();
    std::string segment = name.substr(start, end - start);
    if (segment == "..")
      return false;
    if (!segment.empty() && segment != ".")
      segments->push_back(segment);
    start = end + 1;
  }
  return !segments->empty();
}

}  // namespace zip
