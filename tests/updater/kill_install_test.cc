// Installs killed (SIGKILL) at random points: the installed client is always
// either wholly old or wholly new, or, after a merge cut short, old and new
// mixed with a complete backup and journal from which the next install
// first restores the old client.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "include/file_ops.h"
#include "tests/updater/tree.h"
#include "tests/updater/updater_run.h"
#include "tests/zip/zip_builder.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each killed run gets a delay of its own, so more runs cover more points of the change.
constexpr int kRuns = 50;
constexpr int kFiles = 300;
constexpr char kQoePath[] = "/topics/qoe_app_info";

// What a test needs to judge a client after a kill: the two whole states it may be in and the
// package that leads from one to the other.
struct Layout {
  Tree old_app;
  Tree new_app;  // the installed client after a complete install
  std::vector<zip_test::ZipEntry> package;
  size_t events_before_change;  // quality events sent before the first change
};

// The number keeps files apart although the letter repeats every 26 files: Content("old", 27) is
// "old27" followed by 4096 times 'b'. The tag keeps the old and new content of one file apart.
std::string Content(const char* tag, int i) {
  return std::string(tag) + std::to_string(i) + std::string(4096, static_cast<char>('a' + i % 26));
}

// The package's names start at Contents, without the app folder that ReplaceLayout puts in front.
// It overwrites 300 files and adds 300 / 4 = 75, so 375 entries are merged.
Layout MergeLayout() {
  Layout layout;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "Contents/Resources/f" + std::to_string(i);
    layout.old_app[name] = Content("old", i);
    layout.package.push_back({name, Content("new", i)});
  }
  for (int i = 0; i < kFiles / 4; ++i)
    layout.package.push_back({"Contents/Added/n" + std::to_string(i), Content("added", i)});
  // ReadTree lists folders too, so they must be entered here for the comparisons to hold.
  layout.old_app["Contents"] = layout.old_app["Contents/Resources"] = "/";
  // Copied once old_app is complete; the package's entries are then laid over the copy.
  layout.new_app = layout.old_app;
  for (const auto& entry : layout.package)
    layout.new_app[entry.name] = entry.content;
  // No package entry names this folder; it comes into being through the paths of the files in it.
  layout.new_app["Contents/Added"] = "/";
  layout.events_before_change = 3;  // install_begin, unzip, unzip_success
  return layout;
}

// The package holds a whole app folder. Its names carry that prefix while the trees' names don't,
// because ReadTree gives paths relative to the app folder.
Layout ReplaceLayout() {
  Layout layout;
  layout.old_app["Contents"] = layout.old_app["Contents/MacOS"] = "/";
  // Copied while old_app holds just the folders; the loop then fills both trees with the same
  // names and different content.
  layout.new_app = layout.old_app;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "Contents/MacOS/f" + std::to_string(i);
    layout.old_app[name] = Content("old", i);
    layout.new_app[name] = Content("new", i);
    layout.package.push_back({"QUORVATEACHER.app/" + name, Content("new", i)});
  }
  layout.events_before_change = 4;  // ... and copy_begin
  return layout;
}

// Each test writes its package once into package_, measures one undisturbed install and then kills
// kRuns others. Every install has an UpdaterRun and client tree of its own, so nothing carries
// over from one kill to the next.
class KillInstallTest : public ::testing::Test {
 protected:
  struct Run {
    std::unique_ptr<UpdaterRun> run;
    std::string target;
  };

  // Puts the old client, the package and an Available.json naming it in place before the updater
  // starts, so an install can be asked for without a download.
  Run Prepare(const Layout& layout) {
    Run r{std::make_unique<UpdaterRun>(), ""};
    r.target = r.run->Work("QUORVATEACHER.app");
    WriteTree(r.target, layout.old_app);
    fs::create_directories(r.run->Work("Downloads"));
    fs::copy_file(package_.Path("package.zip"), r.run->Work("Downloads/package.zip"));
    test_support::WriteFile(
        r.run->Work("Available.json"),
        "{\"success\":1,\"path\":\"" + r.run->Work("Downloads/package.zip") + "\"}");
    r.run->Start("{\"path\":\"" + r.target + "\"}");
    return r;
  }

  // Starts the install and waits until it is about to change the client.
  void StartInstall(const Layout& layout, Run& r) {
    ASSERT_TRUE(r.run->client().StartInstall());
    // Waiting for the events leaves unzipping out of the timed window, so the kills fall on the
    // change itself.
    ASSERT_TRUE(r.run->collector().WaitForRequests(kQoePath, layout.events_before_change));
  }

  void MakePackage(const Layout& layout) {
    ASSERT_TRUE(zip_test::WriteZip(package_.Path("package.zip"), layout.package));
  }

  // How long a whole change of the client takes.
  Clock::duration Calibrate(const Layout& layout) {
    // This undisturbed run also proves that new_app is what a complete install leaves; the later
    // comparisons rely on that.
    Run r = Prepare(layout);
    StartInstall(layout, r);
    // Timing starts where KillAtRandom starts its sleep, right after StartInstall, so the measured
    // time and the delays share one origin.
    auto start = Clock::now();
    auto report = r.run->NextReport();
    auto took = Clock::now() - start;
    EXPECT_TRUE(report && report->text == "restart");
    EXPECT_EQ(ReadTree(r.target), layout.new_app);
    return took;
  }

  void KillAtRandom(const Layout& layout, Run& r, Clock::duration window) {
    // Both ends can be drawn: a delay of 0 kills as soon as the last expected event is seen.
    std::uniform_int_distribution<long> pick(
        0, std::chrono::duration_cast<std::chrono::microseconds>(window).count());
    StartInstall(layout, r);
    std::this_thread::sleep_for(std::chrono::microseconds(pick(random_)));
    // SIGKILL can't be caught, so the updater gets no chance to tidy up. Finish follows before the
    // callers read the tree.
    kill(r.run->client().pid(), SIGKILL);
    r.run->Finish();
  }

  test_support::TempDir package_;
  std::mt19937 random_{std::random_device{}()};
};

TEST_F(KillInstallTest, MergeIsWhollyOldWhollyNewOrRestoredByTheNext) {
  const Layout layout = MergeLayout();
  MakePackage(layout);
  // A fifth more than the measured time lets some kills land after the change is done: 50 ms gives
  // 60 ms. The multiplication has to come first, as 6 / 5 alone is 1 in integers.
  Clock::duration window = Calibrate(layout) * 6 / 5;
  int old_count = 0, new_count = 0, restored = 0;
  for (int i = 0; i < kRuns; ++i) {
    Run r = Prepare(layout);
    KillAtRandom(layout, r, window);
    Tree after = ReadTree(r.target);
    if (after == layout.old_app) {
      ++old_count;
      continue;
    }
    if (after == layout.new_app) {
      ++new_count;
      continue;
    }
    ++restored;
    std::string backup = r.run->Work("backup/");
    // A mixed client can be restored only with its journal, so the test stops here if there is
    // none.
    ASSERT_TRUE(test_support::Exists(r.run->Work("backup.journal")))
        << "run " << i << ": a mixed client without a journal";
    // Restoring is done in the test's own process, straight on the files the killed updater left.
    ASSERT_TRUE(RestoreInterruptedMerge(backup, r.target));
    EXPECT_EQ(ReadTree(r.target), layout.old_app) << "run " << i;
    // The next install restores first, then merges the package again.
    EXPECT_EQ(_MergeDir(r.run->Work("Downloads/package"), r.target, backup), 0);
    EXPECT_EQ(ReadTree(r.target), layout.new_app) << "run " << i;
  }
  printf("merge killed %d times: %d old, %d new, %d mixed and restored\n", kRuns, old_count,
         new_count, restored);
}

// Unlike a merge, a replacement has no mixed state that is allowed: one file of the wrong version,
// or a missing one, fails the run.
TEST_F(KillInstallTest, ReplacementIsWhollyOldOrWhollyNew) {
  const Layout layout = ReplaceLayout();
  MakePackage(layout);
  Clock::duration window = Calibrate(layout) * 6 / 5;
  int old_count = 0, new_count = 0;
  for (int i = 0; i < kRuns; ++i) {
    Run r = Prepare(layout);
    KillAtRandom(layout, r, window);
    // A client folder that is gone reads as an empty tree, which equals neither layout and so
    // counts as a failure.
    Tree after = ReadTree(r.target);
    if (after == layout.old_app)
      ++old_count;
    else if (after == layout.new_app)
      ++new_count;
    else
      ADD_FAILURE() << "run " << i << ": the client is neither the old nor the new one";
  }
  printf("replacement killed %d times: %d old, %d new\n", kRuns, old_count, new_count);
}

}  // namespace
}  // namespace updater_test
