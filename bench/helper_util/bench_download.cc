// A 256 MiB download from a local HTTP server through curl_http_downloader
// against the curl program fetching the same URL; prints both speeds and
// their ratio (goal: at least 0.9).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "src/common/util/curl_http.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

extern char** environ;

namespace {

constexpr size_t kBodySize = 256u << 20;
constexpr int kRounds = 3;

bool RunCurl(const std::string& url, const std::string& target) {
  const char* argv[] = {"curl", "-s", "-f", "-o", target.c_str(), url.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Function>
double BestSpeed(Function fetch) {
  double best = 0;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!fetch())
      return 0;
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    best = std::max(best, (kBodySize >> 20) / seconds.count());
  }
  return best;
}

}  // namespace

int main() {
  test_support::TempDir dir;
  test_support::TestServer server;
  server.Reply("/big.bin", 200, std::string(kBodySize, 'z'));
  std::string url = server.Url("/big.bin");

  double curl_speed = BestSpeed([&] { return RunCurl(url, dir.Path("by_curl.bin")); });
  double our_speed = BestSpeed([&] {
    curl_http_downloader downloader("big.bin");
    return downloader.Download(url, dir.Path("by_downloader.bin"), nullptr) == 0;
  });
  if (curl_speed == 0 || our_speed == 0) {
    std::fprintf(stderr, "a download failed\n");
    return 1;
  }
  double ratio = our_speed / curl_speed;
  std::printf("curl_http_downloader %.0f MiB/s, curl %.0f MiB/s, ratio %.2f (goal 0.90) %s\n",
              our_speed, curl_speed, ratio, ratio >= 0.9 ? "met" : "NOT met");
  return 0;
}
