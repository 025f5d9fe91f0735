#include "platform/os/os.h"

#include <string>

// Loaded by the tests with dlopen, so that ModuleDir runs inside a shared
// object that lies in another folder than the test program.
extern "C" __attribute__((visibility("default"))) const char* ProbeModuleDir() {
  static const std::string dir = os::ModuleDir();
  return dir.c_str();
}
