/*
 * Finds the folder the updater works in, starting from its own executable. The executable's path
 * leads to the bundle, or to its plain folder outside one, and the work path is the parent of
 * that, with a trailing slash. If a step fails, the empty string passes through to the end.
 */
#include "include/work_path.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace {

std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string Name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string OwnExecutable() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::string BundlePathOfExecutable(const std::string& executable) {
  std::string macos = Parent(executable);
  std::string contents = Parent(macos);
  std::string bundle = Parent(contents);
  // "/a/Foo.app/Contents/MacOS/Foo" gives "/a/Foo.app", while "/opt/foo/bin/foo" gives
  // "/opt/foo/bin".
  if (Name(macos) == "MacOS" && Name(contents) == "Contents" && !bundle.empty())
    return bundle;
  return macos;
}

std::string WorkPathOfBundle(const std::string& bundle) {
  size_t slash = bundle.find_last_of('/');
  if (slash == std::string::npos || slash == 0)
    return std::string();
  // Keeps the slash so that callers can append a name directly: "/a/Foo.app" becomes "/a/".
  return bundle.substr(0, slash + 1);
}

std::string _get_main_path() {
  return BundlePathOfExecutable(OwnExecutable());
}

std::string _GetWorkPath() {
  static const std::string work = WorkPathOfBundle(_get_main_path());
  return work;
}

bool _MakeSurePathExists(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories also returns false for a folder that already exists, so the result is asked
  // for separately.
  return std::filesystem::is_directory(path, ec);
}

std::string getCachePath() {
  std::string path = _GetWorkPath() + "dumps";
  _MakeSurePathExists(path);
  return path;
}
