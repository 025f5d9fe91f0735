// MD5 of a 512 MiB file through util::getFileMd5 against OpenSSL's MD5 of
// the same file; prints both speeds and their ratio (goal: at least 0.9).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/file_md5.h"
#include "bench/support/goal.h"
#include "src/common/util/util.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr size_t kFileSize = 512u << 20;
constexpr int kRounds = 3;

bool WriteRandomFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0)
    return false;
  std::mt19937_64 random(42);
  std::vector<uint64_t> block(1 << 17);
  for (size_t written = 0; written < kFileSize; written += block.size() * 8) {
    for (uint64_t& word : block)
      word = random();
    if (write(fd, block.data(), block.size() * 8) != static_cast<ssize_t>(block.size() * 8)) {
      close(fd);
      return false;
    }
  }
  return close(fd) == 0;
}

// The best of kRounds, in MiB per second; `digest` gets the result.
template <typename Function>
double BestSpeed(Function digest_of, std::string* digest) {
  double best = 0;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    *digest = digest_of();
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    best = std::max(best, (kFileSize >> 20) / seconds.count());
  }
  return best;
}

}  // namespace

int main() {
  test_support::TempDir dir;
  std::string path = dir.Path("random.bin");
  if (!WriteRandomFile(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::string ours;
  std::string openssl;
  // Warm the page cache so that both read from memory.
  bench::OpenSslFileMd5(path);
  double openssl_speed = BestSpeed([&] { return bench::OpenSslFileMd5(path); }, &openssl);
  double our_speed = BestSpeed([&] { return util::getFileMd5(path); }, &ours);
  if (ours != openssl) {
    std::fprintf(stderr, "digests differ: %s %s\n", ours.c_str(), openssl.c_str());
    return 1;
  }
  double ratio = our_speed / openssl_speed;
  std::printf("util::getFileMd5 %.0f MiB/s, OpenSSL MD5 %.0f MiB/s, ratio %.2f (goal 0.90) %s\n",
              our_speed, openssl_speed, ratio, bench::Verdict(ratio >= 0.9));
  return 0;
}
