/*
 * Resolves the user's base folders afresh on each call, with nothing cached. The XDG functions
 * differ only in variable and default; BaseDir consults HomeDir only when the variable holds no
 * absolute path.
 */
#include "platform/os/os.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os {
namespace {

std::string BaseDir(const char* variable, const char* default_below_home) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/')
    return value;
  return HomeDir() + default_below_home;
}

}  // namespace

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0')
    return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  // pw_dir points into buffer, so the path must be copied out before returning.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found)
    return found->pw_dir;
  return std::string();
}

std::string DataHome() {
  return BaseDir("XDG_DATA_HOME", "/.local/share");
}

std::string CacheHome() {
  return BaseDir("XDG_CACHE_HOME", "/.cache");
}

std::string StateHome() {
  return BaseDir("XDG_STATE_HOME", "/.local/state");
}

}  // namespace os
