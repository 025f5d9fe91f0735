#include <unistd.h>

#include <cstdio>

#include "include/debug_alert.h"
#include "include/updater.h"
#include "include/work_path.h"

int main(int argc, char* argv[]) {
  // A file dropped beside the bundle halts every start here, for debugging.
  std::string alert = _get_main_path() + "/../alert.o";
  fprintf(stderr, "alert path:%s\n", alert.c_str());
  if (access(alert.c_str(), F_OK) == 0)
    _DebugAlert();
  if (argc < 2)
    return 0;
  printf("%s\n", argv[1]);
  fflush(stdout);
  _updater.init(argv[1]);
  sleep(1);
  _updater.uinit();
  printf("over ... \n");
  return 0;
}
