/*
 * Thin wrappers that ask the os layer anew on each call, without caching.
 */
#include "platform/os/os.h"
#include "src/common/util/util.h"

namespace util {

std::string getOsVersion() {
  return os::OsVersion();
}

int getScreenWidth() {
  return os::PrimaryScreenSize().width;
}

int getScreenHeight() {
  return os::PrimaryScreenSize().height;
}

}  // namespace util
