// A 256 MiB download through curl_http_downloader against the curl program
// fetching the same URL, both from a server that sends the file with
// sendfile(2) and so limits neither. The curl program's time is its own
// transfer time (-w %{time_total}), without its process start. Both results
// must have the digest of the file served. Prints both speeds and their
// ratio (goal: at least 0.9).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/file_md5.h"
#include "bench/support/goal.h"
#include "bench/support/static_file_server.h"
#include "src/common/util/curl_http.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

constexpr size_t kBodySize = 256u << 20;
constexpr int kRounds = 3;
constexpr double kGoal = 0.9;

// The curl program's own transfer time in seconds, or a negative number when
// it failed.
double CurlSeconds(const std::string& url, const std::string& target) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const char* argv[] = {"curl",          "-s",        "-f",   "-o", target.c_str(), "-w",
                        "%{time_total}", url.c_str(), nullptr};
  pid_t pid;
  const bool spawned =
      posix_spawnp(&pid, "curl", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[64];
  ssize_t n;
  while (spawned && (n = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || text.empty())
    return -1;
  return std::strtod(text.c_str(), nullptr);
}

double DownloaderSeconds(const std::string& url, const std::string& target) {
  curl_http_downloader downloader("big.bin");
  const auto start = std::chrono::steady_clock::now();
  if (downloader.Download(url, target, nullptr) != 0)
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MiBPerSecond(double seconds) {
  return (kBodySize >> 20) / seconds;
}

}  // namespace

int main() {
  test_support::TempDir dir;
  const std::string served = dir.Path("served.bin");
  {
    const std::string body = test_support::RandomBytes(kBodySize, 3);
    test_support::WriteFile(served, body);
  }
  const std::string digest = bench::OpenSslFileMd5(served);
  bench::StaticFileServer server(served);
  if (digest.empty() || !server.listening()) {
    std::fprintf(stderr, "cannot serve %s\n", served.c_str());
    return 1;
  }
  const std::string by_curl = dir.Path("by_curl.bin");
  const std::string by_downloader = dir.Path("by_downloader.bin");
  double curl_speed = 0;
  double our_speed = 0;
  // Alternating rounds share whatever else the machine is doing.
  for (int round = 0; round < kRounds; ++round) {
    const double curl_seconds = CurlSeconds(server.Url(), by_curl);
    const double our_seconds = DownloaderSeconds(server.Url(), by_downloader);
    if (curl_seconds <= 0 || our_seconds <= 0) {
      std::fprintf(stderr, "a download failed\n");
      return 1;
    }
    if (bench::OpenSslFileMd5(by_curl) != digest ||
        bench::OpenSslFileMd5(by_downloader) != digest) {
      std::fprintf(stderr, "a downloaded file differs from the one served\n");
      return 1;
    }
    curl_speed = std::max(curl_speed, MiBPerSecond(curl_seconds));
    our_speed = std::max(our_speed, MiBPerSecond(our_seconds));
  }
  const double ratio = our_speed / curl_speed;
  std::printf("curl_http_downloader %.0f MiB/s, curl %.0f MiB/s, ratio %.2f (goal %.2f) %s\n",
              our_speed, curl_speed, ratio, kGoal, bench::Verdict(ratio >= kGoal));
  return 0;
}
