// Logs a burst of lines "burst line <i>", each 20 to 50 us after the last,
// then is killed with SIGKILL 1 ms after the last line.
//   client_log_child <lines>
#include <signal.h>

#include <QLoggingCategory>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "client/log_config/local_log.h"

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  const int lines = std::atoi(argv[1]);
  QLoggingCategory::setFilterRules("quorvat.log.debug=false");
  CLocalLog* log = CLocalLog::ShareInstance();
  std::mt19937 random(static_cast<unsigned>(std::random_device()()));
  std::uniform_int_distribution<int> pause_us(20, 50);
  for (int i = 0; i < lines; ++i) {
    log->log("burst line %d", i);
    const auto next =
        std::chrono::steady_clock::now() + std::chrono::microseconds(pause_us(random));
    while (std::chrono::steady_clock::now() < next) {
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  raise(SIGKILL);
  return 1;
}
