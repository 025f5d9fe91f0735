/*
 * Checks the pure string rules that decide where a download may land, without touching the disk or
 * the network. Names from the page are tested for staying in their folder, URLs are cut into file
 * names and homework paths, and homework ids get a stricter test of their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/common/downloads/homework_paths.h"
#include "src/common/downloads/page_download_paths.h"

namespace downloads_test {
namespace {

// Names are judged piece by piece and not resolved: 'a/../b' would end up inside, yet its '..'
// piece is enough to refuse it. Dots that are part of a longer piece, as in '..a', do no harm.
TEST(DownloadPathsTest, PageGivenNamesStayInsideTheirFolder) {
  const struct {
    const char* name;
    bool contained;
    bool folder_itself;
  } kCases[] = {
      {"", true, true},         {".", true, true},        {"./", true, true},
      {"a//./", true, false},   {"a/b.bin", true, false}, {"..", false, false},
      {"a/../b", false, false}, {"a/..", false, false},   {"/etc/passwd", false, false},
      {"..a/b..", true, false}, {"a/...", true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.contained, downloads::IsContained(c.name));
    EXPECT_EQ(c.folder_itself, downloads::NamesFolderItself(c.name));
  }
  // The explicit lengths keep the NUL and what follows; without them the strings would shrink to
  // ".." and "a".
  for (const std::string& name : {std::string("..\0/y", 5), std::string("a\0", 2)})
    EXPECT_FALSE(downloads::IsContained(name));
}

// The URL is neither parsed nor decoded. Query and fragment stay in the name, and a slash within
// the query counts as the last one.
TEST(DownloadPathsTest, FileNameIsEverythingAfterTheLastSlash) {
  EXPECT_EQ("f.png?a=1#x", downloads::UrlFileName("https://h/d/f.png?a=1#x"));
  EXPECT_EQ("#x", downloads::UrlFileName("https://h/d/f.png?a=1/#x"));
  EXPECT_EQ("%41.bin", downloads::UrlFileName("https://h/%41.bin"));
  EXPECT_EQ("", downloads::UrlFileName("https://h/d/"));
  EXPECT_EQ("", downloads::UrlFileName("no-slash"));
}

// The URL is split at each slash, empty pieces are dropped, and the first two, scheme and host,
// are left out of the path. In the second row the slash in the query splits too, and joining puts
// it back: 'a', 'b.zip?x=1' and '2' give 'a/b.zip?x=1/2'.
TEST(DownloadPathsTest, HomeworkPathDropsSchemeHostAndEmptyPieces) {
  const struct {
    const char* url;
    std::vector<std::string> pieces;
    const char* path;
  } kCases[] = {
      {"https://h.test/p/q.zip", {"https:", "h.test", "p", "q.zip"}, "p/q.zip"},
      {"https://h.test//a///b.zip?x=1/2",
       {"https:", "h.test", "a", "b.zip?x=1", "2"},
       "a/b.zip?x=1/2"},
      {"https://h.test/", {"https:", "h.test"}, ""},
      {"", {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(c.pieces, downloads::UrlPieces(c.url));
    EXPECT_EQ(c.path, downloads::HomeworkUrlPath(c.pieces));
  }
  // No fixed buffer: a long URL keeps every piece.
  const std::string long_piece(5000, 'x');
  EXPECT_EQ("a/" + long_piece,
            downloads::HomeworkUrlPath(downloads::UrlPieces("https://h/a/" + long_piece)));
}

// An empty id or '.' stays inside but would name the homework folder itself, so both are refused
// here.
TEST(DownloadPathsTest, HomeworkIdsNameAFolderOfTheirOwn) {
  for (const char* id : {"hw1", "class/7"})
    EXPECT_TRUE(downloads::IsHomeworkIdAllowed(id)) << id;
  for (const char* id : {"", ".", "..", "a/../..", "/tmp/x"})
    EXPECT_FALSE(downloads::IsHomeworkIdAllowed(id)) << id;
  EXPECT_FALSE(downloads::IsHomeworkIdAllowed(std::string("..\0/hw", 6)));
}

}  // namespace
}  // namespace downloads_test
