/*
 * Runs the unzip and file-existence helpers against real files and checks result codes and what is
 * left on disk. Each test works in its own TempDir, so the tests do not depend on one another.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "src/common/util/util.h"
#include "tests/support/temp_dir.h"
#include "tests/zip/zip_builder.h"

namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

TEST(UnZipFile, ResultCodes) {
  TempDir dir;
  std::string good = dir.Path("good.zip");
  std::string bad = dir.Path("bad.zip");
  ASSERT_TRUE(zip_test::WriteZip(good, {{"sub/a.txt", "a", S_IFREG | 0644}}));
  ASSERT_TRUE(zip_test::WriteZip(bad, {{"ok.txt", "ok"}, {"../escape.txt", "x"}}));

  EXPECT_EQ(util::UnZipFile(good, ""), -1);
  EXPECT_EQ(util::UnZipFile("", dir.Path("out")), -1);
  EXPECT_EQ(util::UnZipFile(dir.Path("missing.zip"), dir.Path("out")), -1);
  // None of the three refused calls may create the target folder, so this has to come before the
  // successful call, which does.
  EXPECT_FALSE(Exists(dir.Path("out")));

  EXPECT_EQ(util::UnZipFile(good, dir.Path("out")), 0);
  EXPECT_EQ(ReadFile(dir.Path("out/sub/a.txt")), "a");

  // A failing entry does not undo earlier ones: ok.txt comes first in the archive and stays,
  // although the call returns -1. Seen from out2, "../escape.txt" is dir/escape.txt, hence the
  // path checked last.
  EXPECT_EQ(util::UnZipFile(bad, dir.Path("out2")), -1);
  EXPECT_EQ(ReadFile(dir.Path("out2/ok.txt")), "ok");
  EXPECT_FALSE(Exists(dir.Path("escape.txt")));
}

TEST(FileExist, FilesAndFolders) {
  TempDir dir;
  WriteFile(dir.Path("file"), "x");
  // The link itself exists but its target does not; the expected false below means that the lookup
  // follows links.
  ASSERT_EQ(symlink(dir.Path("nowhere").c_str(), dir.Path("dangling").c_str()), 0);
  EXPECT_TRUE(util::fileExist(dir.Path("file")));
  EXPECT_TRUE(util::fileExist(dir.path()));
  EXPECT_FALSE(util::fileExist(dir.Path("missing")));
  EXPECT_FALSE(util::fileExist(dir.Path("dangling")));
  EXPECT_FALSE(util::fileExist(""));
}

}  // namespace
