#include "include/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "include/package_kind.h"
#include "tests/support/temp_dir.h"
#include "tests/updater/tree.h"
#include "tests/zip/zip_builder.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr char kApp[] = "QUORVATEACHER.app";

TEST(PackageKindTest, DecidedOnPathsInsideThePackage) {
  struct Case {
    const char* name;
    Tree package;
    PackageKind::Kind kind;
    const char* chosen;  // the bundle or the installer, relative
  } cases[] = {
      {"bundle entry",
       {{"QUORVATEACHER.app/Contents/MacOS/client", "x"}, {"QUORVATEACHER.app/Contents/Info", "i"}},
       PackageKind::kReplaceApp,
       "QUORVATEACHER.app"},
      {"bundle below a folder",
       {{"v2/QUORVATEACHER.app/Contents/MacOS/client", "x"}},
       PackageKind::kReplaceApp,
       "v2/QUORVATEACHER.app"},
      {"one installer", {{"Setup.dmg", "d"}}, PackageKind::kFullInstall, "Setup.dmg"},
      {"installer beside other files",
       {{"a.txt", "a"}, {"Setup.pkg", "p"}, {"z/readme", "r"}},
       PackageKind::kFullInstall,
       "Setup.pkg"},
      {"installer in a subfolder",
       {{"a.txt", "a"}, {"sub/Setup.mpkg", "p"}},
       PackageKind::kFullInstall,
       "sub/Setup.mpkg"},
      {"two installers", {{"a.pkg", "1"}, {"b.pkg", "2"}}, PackageKind::kMerge, ""},
      {"plain files", {{"Contents/Resources/x", "1"}}, PackageKind::kMerge, ""},
      {"bundle name on a file", {{"QUORVATEACHER.app.txt", "1"}}, PackageKind::kMerge, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The package folder's own path holds the bundle name: only paths
    // inside it count.
    std::string folder = dir.Path("QUORVATEACHER.app-work/Downloads/package");
    WriteTree(folder, c.package);
    std::vector<std::string> listing;
    _GetFolderFiles(folder, listing, true);
    PackageKind kind = ChoosePackageKind(folder, listing, kApp);
    EXPECT_EQ(kind.kind, c.kind) << c.name;
    std::string chosen = kind.kind == PackageKind::kReplaceApp    ? kind.bundle
                         : kind.kind == PackageKind::kFullInstall ? kind.installer
                                                                  : "";
    EXPECT_EQ(chosen, *c.chosen ? folder + "/" + c.chosen : "") << c.name;
  }
}

TEST(FolderFilesTest, SortedFoldersBeforeTheirContents) {
  TempDir dir;
  WriteTree(dir.Path("p"), {{"b/y", "1"}, {"a", "2"}, {"b/x/z", "3"}, {"c", "/"}});
  std::vector<std::string> listing{"kept"};
  // The result is the length of the whole list, not the number added: the six entries a, b, b/x,
  // b/x/z, b/y and c plus the "kept" already there give 7.
  EXPECT_EQ(_GetFolderFiles(dir.Path("p"), listing, false), 7);
  std::string p = dir.Path("p") + "/";
  EXPECT_EQ(listing, (std::vector<std::string>{"kept", p + "a", p + "b", p + "b/x", p + "b/x/z",
                                               p + "b/y", p + "c"}));
}

TEST(DeleteDirTest, GuardsAndEntryLimit) {
  TempDir dir;
  auto fill = [&](const std::string& folder, int files) {
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i)
      test_support::WriteFile(folder + "/f" + std::to_string(i), "x");
  };
  // 999 files and one subfolder make exactly 1000 entries, which is still accepted; d1001 is one
  // over.
  fill(dir.Path("d1000"), 999);
  fs::create_directories(dir.Path("d1000/sub"));  // folders count too
  fill(dir.Path("d1001"), 1001);
  // Root in either spelling and an empty path are refused. The refusal must come before any
  // removal, because these calls name the real root.
  EXPECT_EQ(_DeleteDir("/", true), -1);
  EXPECT_EQ(_DeleteDir("//.", true), -1);
  EXPECT_EQ(_DeleteDir("", true), -1);
  // With true as the second argument the folder itself stays and only its contents go.
  EXPECT_EQ(_DeleteDir(dir.Path("d1000"), true), 0);
  EXPECT_TRUE(fs::is_directory(dir.Path("d1000")));
  EXPECT_TRUE(fs::is_empty(dir.Path("d1000")));
  EXPECT_EQ(_DeleteDir(dir.Path("d1001"), true), -1);
  EXPECT_EQ(ReadTree(dir.Path("d1001")).size(), 1001u) << "a refused folder was touched";
  EXPECT_EQ(_DeleteDir(dir.Path("missing"), true), 0);

  EXPECT_EQ(_EmptyPackageDir("/"), -1);
  EXPECT_EQ(_EmptyPackageDir(""), -1);
  // _EmptyPackageDir has no limit of 1000: it clears the very folder that _DeleteDir refused
  // above, so it has to run after that refusal has been checked.
  EXPECT_EQ(_EmptyPackageDir(dir.Path("d1001")), 0);
  EXPECT_TRUE(fs::is_directory(dir.Path("d1001")));
  EXPECT_TRUE(fs::is_empty(dir.Path("d1001")));
}

// A and B are in both trees, keep only in the client and C/c only in the package, so replacing,
// leaving alone and adding are each covered.
class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTree(source(), kNew);
    WriteTree(target(), kOld);
  }
  // Runs even when an assertion ended the test early, so FailingCopier cannot stay installed for
  // the next test.
  void TearDown() override { SetFileCopierForTesting(nullptr); }

  std::string source() const { return dir_.Path("package"); }
  std::string target() const { return dir_.Path("QUORVATEACHER.app"); }
  std::string backup() const { return dir_.Path("work/backup/"); }

  const Tree kOld = {{"A", "old A"}, {"B", "old B"}, {"keep", "untouched"}};
  const Tree kNew = {{"A", "new A"}, {"B", "new B"}, {"C", "/"}, {"C/c", "new c"}};
  TempDir dir_;
};

TEST_F(MergeTest, ReplacesAndBacksUp) {
  ASSERT_EQ(_MergeDir(source(), target(), backup()), 0);
  EXPECT_EQ(ReadTree(target()), Overlay(kOld, kNew));
  // Only files that were replaced are backed up: keep was not touched and C/c had no old version.
  EXPECT_EQ(ReadTree(backup()), (Tree{{"A", "old A"}, {"B", "old B"}}));
  EXPECT_FALSE(test_support::Exists(dir_.Path("work/backup.journal")));
  EXPECT_EQ(_MergeDir("", target(), backup()), -1);
}

// Fails the copy into the target numbered `g_fail_at` (1 = the first).
int g_fail_at = 0;
int g_target_copies = 0;
std::string g_target_prefix;

// Copies into the backup pass uncounted, since the count goes up only after the prefix matches.
// The comparison is ==, so just one copy fails: with g_fail_at 2 the first copy into the target
// works, the second fails and later ones work again.
bool FailingCopier(const std::string& from, const std::string& to) {
  if (to.rfind(g_target_prefix, 0) == 0 && ++g_target_copies == g_fail_at)
    return false;
  return CopyFileReplacing(from, to);
}

TEST_F(MergeTest, FailureAtAnyFileLeavesTheOldTarget) {
  // Three is the number of files in kNew: A, B and C/c.
  for (int k = 1; k <= 3; ++k) {
    fs::remove_all(target());
    fs::remove_all(backup());
    WriteTree(target(), kOld);
    g_fail_at = k;
    g_target_copies = 0;
    g_target_prefix = target() + "/";
    SetFileCopierForTesting(&FailingCopier);
    EXPECT_EQ(_MergeDir(source(), target(), backup()), -1) << k;
    SetFileCopierForTesting(nullptr);
    // With k = 3 two files are already in place when the copy fails, so equality with kOld needs
    // them undone and the folder C removed.
    EXPECT_EQ(ReadTree(target()), kOld) << "failure at copy " << k;
    EXPECT_FALSE(test_support::Exists(dir_.Path("work/backup.journal")));
  }
}

TEST_F(MergeTest, InterruptedMergeIsRolledBackByTheNext) {
  // What a kill during the copy leaves: two new files, a temporary copy, the
  // journal and the full backup.
  std::string journal = dir_.Path("work/backup.journal");
  WriteTree(backup(), {{"A", "old A"}, {"B", "old B"}});
  test_support::WriteFile(journal, "{\"target\":\"" + target() +
                                       "\",\"replaced\":[\"A\",\"B\"],\"created\":[\"C/c\"],"
                                       "\"folders\":[\"C\"]}");
  // Written over the old tree from SetUp, so B and keep still hold their old text. The temporary
  // copy is not named in the journal, yet it has to be gone after the restore.
  WriteTree(target(), {{"A", "new A"}, {"C/c", "new c"}, {"B.qvtmp-Ab12Cd", "half"}});
  ASSERT_TRUE(RestoreInterruptedMerge(backup(), target()));
  EXPECT_EQ(ReadTree(target()), kOld);
  EXPECT_FALSE(test_support::Exists(journal));

  test_support::WriteFile(journal, "{\"target\":7}");
  EXPECT_TRUE(RestoreInterruptedMerge(backup(), target())) << "an unreadable journal is dropped";
  EXPECT_FALSE(test_support::Exists(journal));
}

TEST_F(MergeTest, JournalNamingPathsOutsideTheClientIsNotActedOn) {
  const std::string journal = dir_.Path("work/backup.journal");
  const std::string outside = dir_.Path("outside");
  const Tree kOutside = {{"victim", "victim"}, {"empty", "/"}};
  auto lists = [](const std::string& replaced, const std::string& created,
                  const std::string& folders) {
    return ",\"replaced\":[" + replaced + "],\"created\":[" + created + "],\"folders\":[" +
           folders + "]}";
  };
  const struct {
    const char* label;
    std::string text;
  } kCases[] = {
      {"another target", "{\"target\":\"" + outside + "\"" + lists("", "\"victim\"", "")},
      {"created above the target",
       "{\"target\":\"" + target() + "\"" + lists("", "\"A\",\"../outside/victim\"", "")},
      {"absolute created",
       "{\"target\":\"" + target() + "\"" + lists("", "\"" + outside + "/victim\"", "")},
      {"replaced from beside the backup",
       "{\"target\":\"" + target() + "\"" + lists("\"../outside/victim\"", "", "")},
      {"folder above the target",
       "{\"target\":\"" + target() + "\"" + lists("", "", "\"C/../../outside/empty\"")},
      {"created cut at a NUL",
       "{\"target\":\"" + target() + "\"" + lists("", "\"keep\\u0000/x\"", "")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    WriteTree(outside, kOutside);
    WriteTree(backup(), {{"A", "old A"}});
    test_support::WriteFile(dir_.Path("work/outside/victim"), "planted");
    test_support::WriteFile(journal, c.text);
    EXPECT_TRUE(RestoreInterruptedMerge(backup(), target()));
    EXPECT_FALSE(test_support::Exists(journal));
    EXPECT_EQ(ReadTree(outside), kOutside);
    EXPECT_EQ(ReadTree(target()), kOld);
  }
  // A folder named by a NUL alone is the target itself.
  fs::remove_all(target());
  fs::create_directories(target());
  test_support::WriteFile(journal,
                          "{\"target\":\"" + target() + "\"" + lists("", "", "\"\\u0000\""));
  EXPECT_TRUE(RestoreInterruptedMerge(backup(), target()));
  EXPECT_TRUE(fs::is_directory(target()));
  // The target written with another spelling is the same client.
  WriteTree(target(), {{"A", "new A"}, {"B", "old B"}, {"keep", "untouched"}});
  test_support::WriteFile(journal, "{\"target\":\"" + target() + "/./\"" + lists("\"A\"", "", ""));
  EXPECT_TRUE(RestoreInterruptedMerge(backup(), target()));
  EXPECT_EQ(ReadTree(target()), kOld);
}

TEST(MergeModesTest, ExecutableBitsSurviveUnpackingAndMerging) {
  TempDir dir;
  ASSERT_TRUE(zip_test::WriteZip(dir.Path("package.zip"),
                                 {{"Contents/MacOS/client", "#!/bin/sh\n", S_IFREG | 0755},
                                  {"Contents/Resources/data", "d", S_IFREG | 0644}}));
  ASSERT_EQ(_UnZipFile(dir.Path("package.zip"), dir.Path("package")), 0);
  WriteTree(dir.Path("app"), {{"Contents/MacOS/client", "old"}});
  // Starting at 0644 proves that the 0755 found later came from the package and not from the old
  // file.
  fs::permissions(dir.Path("app/Contents/MacOS/client"), fs::perms(0644));
  ASSERT_EQ(_MergeDir(dir.Path("package"), dir.Path("app"), dir.Path("backup")), 0);
  auto mode = [](const std::string& path) {
    return static_cast<int>(fs::status(path).permissions()) & 0777;
  };
  EXPECT_EQ(mode(dir.Path("app/Contents/MacOS/client")), 0755);
  EXPECT_EQ(mode(dir.Path("app/Contents/Resources/data")), 0644);
  EXPECT_EQ(mode(dir.Path("backup/Contents/MacOS/client")), 0644);
}

}  // namespace
}  // namespace updater_test
