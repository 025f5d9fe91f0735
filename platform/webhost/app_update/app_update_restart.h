#ifndef PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_RESTART_H_
#define PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_RESTART_H_

#include <string>
#include <vector>

namespace webhost {

// Starts `command` (program and arguments, no shell) once this process has
// ended, in a session of its own. False when the waiter cannot be started.
bool StartAfterExit(const std::vector<std::string>& command, std::string* error);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_RESTART_H_
