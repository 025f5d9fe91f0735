#ifndef PLATFORM_ZIP_ENTRY_PATH_H_
#define PLATFORM_ZIP_ENTRY_PATH_H_

#include <string>
#include <vector>

namespace zip {

// The folder segments of an archive entry's name, with "." and empty
// segments dropped. False for a name that is absolute, contains a ".."
// segment or a NUL, or names nothing.
bool SplitEntryPath(const std::string& name, std::vector<std::string>* segments);

}  // namespace zip

#endif  // PLATFORM_ZIP_ENTRY_PATH_H_
