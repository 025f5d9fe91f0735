// Writes the user configuration under a file-size limit smaller than the new
// file, then again without the limit. Prints "first=<0|1>", the config file as
// it stands after the failed write, and "second=<0|1>", one per line.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "client/log_config/local_config.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t unlimited = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(std::atoi(argv[1]));
  setrlimit(RLIMIT_FSIZE, &limit);

  CLocalConfig* config = CLocalConfig::ShareInstance();
  config->SetAutoUploadLogWhenAdvice(true);
  std::printf("first=%d\n", config->flush() ? 1 : 0);
  std::printf("%s\n", test_support::ReadFile(config->configPathFileName().toStdString()).c_str());

  limit.rlim_cur = unlimited;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::printf("second=%d\n", config->flush() ? 1 : 0);
  CLocalConfig::PureInstance();
  return 0;
}
