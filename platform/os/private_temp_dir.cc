#include "platform/os/os.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {
namespace {

std::string TempBase() {
  const char* value = std::getenv("TMPDIR");
  if (value && value[0] == '/')
    return value;
  return "/tmp";
}

// Someone else may have made the folder first, so what stands there must be
// checked without following a link.
bool IsPrivateFolder(const std::string& path, std::string* why) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *why = "not a folder";
    return false;
  }
  if (info.st_uid != getuid()) {
    *why = "owned by another user";
    return false;
  }
  if ((info.st_mode & 0777) != 0700) {
    *why = "open to other users";
    return false;
  }
  return true;
}

}  // namespace

std::string PrivateTempDir(std::string* error) {
  const std::string path = TempBase() + "/quorvat-" + std::to_string(getuid());
  std::string why;
  if (mkdir(path.c_str(), 0700) == 0) {
    // The umask may have taken bits the owner needs.
    if (chmod(path.c_str(), 0700) != 0)
      why = std::strerror(errno);
  } else if (errno != EEXIST) {
    why = std::strerror(errno);
  }
  if (why.empty() && IsPrivateFolder(path, &why))
    return path;
  if (error)
    *error = path + ": " + why;
  return std::string();
}

}  // namespace os
