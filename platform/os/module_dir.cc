#include "platform/os/os.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace os {
namespace {

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Canonical(const char* path) {
  char resolved[PATH_MAX];
  if (!realpath(path, resolved))
    return std::string();
  return resolved;
}

}  // namespace

std::string ExecutableDir() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0)
    return std::string();
  path[length] = '\0';
  return ParentOf(path);
}

std::string ModuleDir() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&ModuleDir), &info) == 0 || !info.dli_fname)
    return ExecutableDir();
  // The main program is reported under the name it was started with, which
  // may be bare or relative.
  std::string module = Canonical(info.dli_fname);
  if (module.empty())
    return ExecutableDir();
  return ParentOf(module);
}

}  // namespace os
