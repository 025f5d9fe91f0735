#include "platform/zip/zip.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "platform/zip/entry_path.h"
#include "tests/support/temp_dir.h"
#include "tests/zip/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using zip_test::WriteZip;
using zip_test::ZipEntry;

// Uses lstat so that a symbolic link reports its own type; following it would let a link pass for
// the regular file it points to.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

time_t MtimeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

// Zip dates carry no time zone and are read as local time, so the expected value is built the same
// way.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  local.tm_isdst = -1;
  return mktime(&local);
}

// Every path below `root`, relative to it.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> paths;
  // The iterator lists a link to a folder but does not descend into it, so files behind a planted
  // link are not counted under the link's name.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.insert(entry.path().lexically_relative(root).string());
  return paths;
}

// Empty and "." segments are dropped, and dots inside a longer name such as "..b" are ordinary
// characters. Any ".." segment is refused, even in "a/..", which would not leave the folder. A
// name with no segment left, such as "./", is refused too.
TEST(SplitEntryPath, AcceptsRelativeNamesRefusesEscapes) {
  struct Case {
    const char* name;
    bool ok;
    std::vector<std::string> segments;
  } cases[] = {
      {"a.txt", true, {"a.txt"}},
      {"a/b/c.txt", true, {"a", "b", "c.txt"}},
      {"a/", true, {"a"}},
      {"./a//b", true, {"a", "b"}},
      {"a/..b/c..", true, {"a", "..b", "c.."}},
      {"", false, {}},
      {"/abs", false, {}},
      {"..", false, {}},
      {"../x", false, {}},
      {"a/../../x", false, {}},
      {"a/..", false, {}},
      {"./", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> segments;
    EXPECT_EQ(zip::SplitEntryPath(c.name, &segments), c.ok) << c.name;
    // The segments are compared only on success; what a refusal leaves in the vector is not part
    // of the check.
    if (c.ok) {
      EXPECT_EQ(segments, c.segments) << c.name;
    }
  }
}

TEST(UnzipToFolder, UnpacksNestedFoldersWithModesAndDates) {
  TempDir dir;
  std::string archive = dir.Path("in.zip");
  ZipEntry top{"top.txt", "top", S_IFREG | 0644};
  ZipEntry deep{"a/b/c/deep.txt", "deep", S_IFREG | 0600};
  deep.year = 2019;
  deep.month = 2;
  deep.day = 3;
  ZipEntry tool{"bin/tool", "#!/bin/sh\n", S_IFREG | 0755};
  // The set-user and set-group bits must be dropped: 06755 in the archive is expected as 0755 on
  // disk.
  ZipEntry setuid{"bin/setuid", "x", S_IFREG | 06755};
  // The folder entry comes before the file inside it. Creating that file changes the folder's
  // modification time, so the date check on the folder passes only if its date is applied after
  // its contents.
  ZipEntry folder{"private/", "", S_IFDIR | 0700};
  ZipEntry inside{"private/inside.txt", "in", S_IFREG | 0640};
  ZipEntry dos{"dos.txt", "made elsewhere", 0};
  ASSERT_TRUE(WriteZip(archive, {top, deep, tool, setuid, folder, inside, dos}));

  std::string out = dir.Path("out/new");
  std::string error;
  ASSERT_TRUE(zip::UnzipToFolder(archive, out, &error)) << error;

  EXPECT_EQ(ReadFile(out + "/top.txt"), "top");
  EXPECT_EQ(ReadFile(out + "/a/b/c/deep.txt"), "deep");
  EXPECT_EQ(ReadFile(out + "/private/inside.txt"), "in");
  EXPECT_EQ(ReadFile(out + "/dos.txt"), "made elsewhere");
  EXPECT_EQ(ModeOf(out + "/top.txt") & 07777, 0644u);
  EXPECT_EQ(ModeOf(out + "/a/b/c/deep.txt") & 07777, 0600u);
  EXPECT_EQ(ModeOf(out + "/bin/tool") & 07777, 0755u);
  EXPECT_EQ(ModeOf(out + "/bin/setuid") & 07777, 0755u);
  EXPECT_EQ(ModeOf(out + "/private") & 07777, 0700u);
  EXPECT_EQ(ModeOf(out + "/dos.txt") & 07777, 0644u);
  EXPECT_EQ(MtimeOf(out + "/top.txt"), LocalTime(2021, 6, 15, 10, 30, 40));
  EXPECT_EQ(MtimeOf(out + "/a/b/c/deep.txt"), LocalTime(2019, 2, 3, 10, 30, 40));
  EXPECT_EQ(MtimeOf(out + "/private"), LocalTime(2021, 6, 15, 10, 30, 40));
  // Seven entries give eleven paths: six files, the folder "private", and the implied folders "a",
  // "a/b", "a/b/c" and "bin".
  EXPECT_EQ(Tree(out).size(), 11u) << "no temporary files left";
}

TEST(UnzipToFolder, ReplacesExistingFilesAndLinksInPlace) {
  TempDir dir;
  std::string out = dir.Path("out");
  // The old text is longer than the new one, so overwriting without truncation would leave a
  // visible tail.
  WriteFile(out + "/same.txt", "old content that is longer");
  WriteFile(out + "/keep.txt", "kept");
  WriteFile(dir.Path("victim.txt"), "victim");
  // The link leads outside the output folder. Writing through it would change the victim file, so
  // the unpack has to replace the link itself.
  ASSERT_EQ(symlink(dir.Path("victim.txt").c_str(), (out + "/link.txt").c_str()), 0);
  std::string archive = dir.Path("in.zip");
  ASSERT_TRUE(WriteZip(archive, {{"same.txt", "new", S_IFREG | 0644},
                                 {"link.txt", "replaced the link", S_IFREG | 0644}}));

  std::string error;
  ASSERT_TRUE(zip::UnzipToFolder(archive, out, &error)) << error;
  EXPECT_EQ(ReadFile(out + "/same.txt"), "new");
  EXPECT_EQ(ReadFile(out + "/keep.txt"), "kept");
  EXPECT_TRUE(S_ISREG(ModeOf(out + "/link.txt")));
  EXPECT_EQ(ReadFile(out + "/link.txt"), "replaced the link");
  EXPECT_EQ(ReadFile(dir.Path("victim.txt")), "victim");
}

TEST(UnzipToFolder, DamagedArchivesFail) {
  TempDir dir;
  std::string archive = dir.Path("in.zip");
  std::string payload(4096, 'p');
  // The entry is stored uncompressed so that its payload can be found, and altered, in the raw
  // archive bytes.
  ASSERT_TRUE(WriteZip(archive, {{"data.bin", payload, S_IFREG | 0644, true}}));
  std::string good = ReadFile(archive);

  // A zip keeps its central directory at the end, so the first half alone has lost it.
  std::string truncated = good.substr(0, good.size() / 2);
  std::string corrupted = good;
  size_t at = corrupted.find(payload);
  ASSERT_NE(at, std::string::npos);
  // One changed byte leaves every size and header intact, so only the checksum can reveal the
  // damage.
  corrupted[at + 100] = 'q';

  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"truncated", truncated},
      {"crc error", corrupted},
      {"not a zip", "plain text, not an archive"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    std::string path = dir.Path(std::string(c.label) + ".zip");
    std::string out = dir.Path(std::string("out-") + c.label);
    WriteFile(path, c.bytes);
    std::string error;
    EXPECT_FALSE(zip::UnzipToFolder(path, out, &error)) << c.label;
    EXPECT_FALSE(error.empty()) << c.label;
    EXPECT_FALSE(Exists(out + "/data.bin")) << c.label;
    // The output folder may or may not have been created before the failure; if it was, it must be
    // empty.
    if (Exists(out)) {
      EXPECT_TRUE(Tree(out).empty()) << c.label << ": no temporary file left";
    }
  }
}

TEST(UnzipToFolder, MissingArchiveOrEmptyArgumentsFail) {
  TempDir dir;
  std::string archive = dir.Path("in.zip");
  ASSERT_TRUE(WriteZip(archive, {{"a.txt", "a"}}));
  EXPECT_FALSE(zip::UnzipToFolder(dir.Path("missing.zip"), dir.Path("out")));
  EXPECT_FALSE(zip::UnzipToFolder("", dir.Path("out")));
  EXPECT_FALSE(zip::UnzipToFolder(archive, ""));
  EXPECT_FALSE(Exists(dir.Path("out")));
  WriteFile(dir.Path("file"), "a file, not a folder");
  // Here the archive is good and the destination path is already taken by a regular file.
  EXPECT_FALSE(zip::UnzipToFolder(archive, dir.Path("file")));
}

// Covers names that climb out, absolute names, links and special files stored as entries, and a
// link already present in the output folder. Each case must fail with nothing changed beyond the
// harmless first entry.
TEST(UnzipToFolder, HostileEntriesWriteNothingOutside) {
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;  // "{root}" in a name stands for the test's folder
    bool plant_folder_link = false;
  } cases[] = {
      {"parent", {{"../x", "bad"}}},
      {"absolute", {{"{root}/x", "bad"}}},
      {"inner parent", {{"a/../../x", "bad"}}},
      {"bare parent folder", {{"../", ""}}},
      {"symlink entry", {{"lnk", "..", S_IFLNK | 0777}, {"lnk/x", "bad"}}},
      {"absolute symlink", {{"lnk", "{root}/outside", S_IFLNK | 0777}}},
      {"fifo entry", {{"fifo", "", S_IFIFO | 0644}}},
      {"through a planted folder link", {{"dirlink/x", "bad"}}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string out = dir.Path("out");
    WriteFile(dir.Path("outside/victim.txt"), "victim");
    WriteFile(out + "/before.txt", "before");
    if (c.plant_folder_link) {
      ASSERT_EQ(symlink(dir.Path("outside").c_str(), (out + "/dirlink").c_str()), 0);
    }
    // A harmless entry goes first. It is expected to remain afterwards, which shows that entries
    // are unpacked in order and that a refusal does not undo earlier ones.
    std::vector<ZipEntry> entries = {{"first.txt", "first"}};
    // The entry is copied because the placeholder is replaced in it, and the cases are const. The
    // content is searched as well, since for a link entry it holds the target.
    for (ZipEntry entry : c.entries) {
      for (std::string* text : {&entry.name, &entry.content}) {
        size_t at = text->find("{root}");
        if (at != std::string::npos)
          text->replace(at, 6, dir.path());
      }
      entries.push_back(entry);
    }
    std::string archive = dir.Path("hostile.zip");
    ASSERT_TRUE(WriteZip(archive, entries)) << c.label;

    std::string error;
    EXPECT_FALSE(zip::UnzipToFolder(archive, out, &error)) << c.label;
    // The wording separates a deliberate refusal from an unrelated failure, such as an unreadable
    // archive.
    EXPECT_NE(error.find("refused"), std::string::npos) << c.label << ": " << error;
    std::set<std::string> outside = {"hostile.zip", "outside",        "outside/victim.txt",
                                     "out",         "out/before.txt", "out/first.txt"};
    if (c.plant_folder_link)
      outside.insert("out/dirlink");
    // Comparing the whole temporary folder catches stray files beside the output folder as well as
    // inside it.
    EXPECT_EQ(Tree(dir.path()), outside) << c.label << ": " << error;
    EXPECT_EQ(ReadFile(dir.Path("outside/victim.txt")), "victim") << c.label;
  }
}

// Writes past `bytes` in any one file fail as on a full disk, until the
// object goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error instead.
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard limit
    // again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the old handler returns, so no write can meet the low limit with
    // the default signal action.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_;
  sighandler_t old_handler_;
};

TEST(UnzipToFolder, DataWithoutRoomStopsAndRemovesWhatItMade) {
  const std::string mib(1 << 20, '\0');
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    uint64_t limit;
    rlim_t file_size_limit;  // 0: none
    bool ok;
  } cases[] = {
      {"at the limit", {{"a/one", mib}, {"two", mib}}, 2u << 20, 0, true},
      {"a bomb over the limit", {{"bomb", std::string(16 << 20, '\0')}}, 2u << 20, 0, false},
      {"the last entry over the limit",
       {{"a/", "", S_IFDIR | 0755}, {"a/one", mib}, {"b/c/two", mib}, {"three", "3"}},
       (2u << 20) - 1,
       0,
       false},
      {"a full disk",
       {{"a/one", "1"}, {"a/b/big", mib}},
       zip::kDefaultMaxUnpackedBytes,
       64 << 10,
       false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string archive = dir.Path("in.zip");
    ASSERT_TRUE(WriteZip(archive, c.entries)) << c.label;
    const std::string out = dir.Path("out");
    WriteFile(out + "/before.txt", "before");
    std::string error;
    bool ok;
    {
      std::unique_ptr<FileSizeLimit> full;
      if (c.file_size_limit)
        full.reset(new FileSizeLimit(c.file_size_limit));
      ok = zip::UnzipToFolder(archive, out, &error, c.limit);
    }
    EXPECT_EQ(ok, c.ok) << c.label << ": " << error;
    if (c.ok)
      continue;
    EXPECT_FALSE(error.empty()) << c.label;
    EXPECT_EQ(Tree(out), std::set<std::string>{"before.txt"}) << c.label << ": " << error;
    EXPECT_EQ(ReadFile(out + "/before.txt"), "before") << c.label;
    // Folders the unpack made itself go too, however many levels were new.
    std::unique_ptr<FileSizeLimit> full;
    if (c.file_size_limit)
      full.reset(new FileSizeLimit(c.file_size_limit));
    EXPECT_FALSE(zip::UnzipToFolder(archive, dir.Path("fresh"), nullptr, c.limit)) << c.label;
    EXPECT_FALSE(Exists(dir.Path("fresh"))) << c.label;
    WriteFile(dir.Path("old/kept"), "kept");
    EXPECT_FALSE(zip::UnzipToFolder(archive, dir.Path("old/new/newer/"), nullptr, c.limit))
        << c.label;
    EXPECT_EQ(Tree(dir.Path("old")), std::set<std::string>{"kept"}) << c.label;
  }
}

}  // namespace
