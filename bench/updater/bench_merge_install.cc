// A merge install of a 200 MB package of 5,000 files by the real updater,
// over an installed client that holds older versions of the same files,
// against `unzip` followed by `cp -a` of the same files in the same run;
// prints both times and their ratio (goal: at most 1.5).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/goal.h"
#include "platform/update_relay/updater_client.h"
#include "tests/support/temp_dir.h"
#include "tests/zip/zip_builder.h"

// Run hands this to posix_spawnp, so unzip and cp inherit the benchmark's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 5,000 files of 40,960 bytes make 204,800,000 bytes of content, spread over 50 folders, d0 to
// d49.
constexpr int kFiles = 5000;
constexpr int kFilesPerFolder = 100;
constexpr size_t kFileSize = 40 * 1024;
// main keeps the fastest round of each side, so one slow moment of the disk does not decide the
// ratio.
constexpr int kRounds = 2;

// Name(250) gives "Contents/Resources/d2/f250". The old client and the package both take their
// paths from here, so each packaged file lands on an existing one.
std::string Name(int i) {
  return "Contents/Resources/d" + std::to_string(i / kFilesPerFolder) + "/f" + std::to_string(i);
}

// Half random bytes, half runs: compresses about as well as a program's files.
std::string Content(std::mt19937& random, char tag) {
  // The tag fills the whole file first and the loop then overwrites the even offsets, so every odd
  // offset still holds it. MergeInstall relies on this when it looks at byte 1.
  std::string content(kFileSize, tag);
  for (size_t i = 0; i < kFileSize; i += 2)
    content[i] = static_cast<char>(random());
  return content;
}

// The fixed seed gives both sides and all rounds the same old files. The tag 'o' against the
// package's 'n' makes every old file differ from its replacement.
void WriteOldClient(const std::string& target) {
  std::mt19937 random(7);
  for (int i = 0; i < kFiles; ++i)
    test_support::WriteFile(target + "/" + Name(i), Content(random, 'o'));
}

// Takes the arguments by value because argv points into these strings, which must stay alive and
// writable for the spawn. Blocks until the child ends; a failed spawn, a death by signal and a
// non-zero status all give false.
bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The updater's install request, timed until it asks the client to restart.
double MergeInstall(const std::string& package) {
  // A new directory for each call, so no round finds files that an earlier one installed.
  test_support::TempDir dir;
  fs::path macos = fs::path(dir.path()) / "updater.app/Contents/MacOS";
  fs::create_directories(macos);
  fs::copy_file(QUORVAT_UPDATER_BINARY, macos / "updater");
  fs::create_directories(dir.Path("Downloads"));
  fs::copy_file(package, dir.Path("Downloads/package.zip"));
  // The path goes into the JSON text unescaped, here and in the launch argument below, so the
  // temporary directory's name must hold no quote or backslash.
  test_support::WriteFile(dir.Path("Available.json"),
                          "{\"success\":1,\"path\":\"" + dir.Path("Downloads/package.zip") + "\"}");
  std::string target = dir.Path("QUORVATEACHER.app");
  // Written before the clock starts, as in UnzipThenCopy, so neither side is charged for it.
  WriteOldClient(target);

  update_relay::UpdaterClient client;
  update_relay::LaunchOptions options;
  options.program = (macos / "updater").string();
  options.argument = "{\"path\":\"" + target + "\",\"version\":\"1.0.0\"}";
  // Quality events go nowhere: a closed local port answers at once.
  options.environment = {"QUORVAT_UPDATER_QOE_URL=https://127.0.0.1:1/topics/qoe_app_info"};
  int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  options.stdout_fd = options.stderr_fd = quiet;
  std::string error;
  bool started = client.Start(options, &error);
  // Closed before the result is looked at, so the failure path does not leak the descriptor
  // either.
  close(quiet);
  if (!started) {
    fprintf(stderr, "updater: %s\n", error.c_str());
    return -1;
  }
  update_relay::Report report;
  // The updater is already started here, so its launch is not part of the time.
  auto start = Clock::now();
  client.StartInstall();
  // Reports of other kinds are read and passed over. The first result other than kReport ends the
  // loop, and the round counts as failed.
  while (client.NextReport(&report, 600000) == update_relay::UpdaterClient::Next::kReport) {
    if (report.kind == update_relay::Report::Kind::kExitProcess && report.text == "restart") {
      // Taken before the check below, so reading the file back is not timed.
      double seconds = Seconds(start);
      // Odd bytes hold the tag of the version.
      std::string installed = test_support::ReadFile(target + "/" + Name(kFiles - 1));
      // Only the last file is checked, as a sample. The size comes first, so byte 1 is read only
      // when it exists.
      bool merged = installed.size() == kFileSize && installed[1] == 'n';
      return merged ? seconds : -1;
    }
    if (report.kind == update_relay::Report::Kind::kInternalError) {
      fprintf(stderr, "updater: %s\n", report.text.c_str());
      return -1;
    }
  }
  return -1;
}

double UnzipThenCopy(const std::string& package) {
  test_support::TempDir dir;
  std::string target = dir.Path("QUORVATEACHER.app");
  WriteOldClient(target);
  auto start = Clock::now();
  // The copy runs only if unpacking succeeded. "-o" keeps unzip from stopping to ask, and the "/."
  // makes cp merge the folder's contents into the target instead of putting the folder itself
  // inside it.
  if (!Run({"unzip", "-q", "-o", package, "-d", dir.Path("package")}) ||
      !Run({"cp", "-a", dir.Path("package") + "/.", target}))
    return -1;
  return Seconds(start);
}

}  // namespace

int main() {
  test_support::TempDir dir;
  std::string package = dir.Path("package.zip");
  {
    // The package is built once for all rounds. The inner block frees the entries, over 200 MB of
    // content, before the timing begins.
    std::mt19937 random(11);
    std::vector<zip_test::ZipEntry> entries;
    for (int i = 0; i < kFiles; ++i)
      entries.push_back({Name(i), Content(random, 'n')});
    if (!zip_test::WriteZip(package, entries)) {
      fprintf(stderr, "cannot write the package\n");
      return 1;
    }
  }
  // Larger than any real time, so the first round replaces both.
  double merge = 1e9, baseline = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    double m = MergeInstall(package);
    double b = UnzipThenCopy(package);
    // Both functions return -1 on failure, which must not reach the minimum below, where it would
    // win.
    if (m < 0 || b < 0) {
      fprintf(stderr, "a round failed\n");
      return 1;
    }
    merge = std::min(merge, m);
    baseline = std::min(baseline, b);
  }
  printf("merge install of %d files, %zu MB: %.2f s\n", kFiles, kFiles * kFileSize / 1000000,
         merge);
  printf("unzip then cp -a: %.2f s\n", baseline);
  // 3.0 s against 2.5 s gives 1.20, within the goal. A missed goal changes only the printed
  // verdict; the exit status stays 0.
  const double ratio = merge / baseline;
  printf("ratio: %.2f (goal: at most 1.5) %s\n", ratio, bench::Verdict(ratio <= 1.5));
  return 0;
}
