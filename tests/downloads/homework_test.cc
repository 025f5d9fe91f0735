#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/common/downloads/page_download_settings.h"
#include "tests/downloads/download_fixture.h"
#include "tests/support/rename_flags_shim.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/zip/zip_builder.h"

namespace downloads_test {
namespace {

using test_support::Exists;
using test_support::Names;
using test_support::ReadFile;
using test_support::RenameCallsWithFlags;
using test_support::SetRenameFlagsUnsupported;
using test_support::TestServer;
using test_support::WriteFile;

// Three HTTPS homework hosts on 127.0.0.1, in the order they are tried.
class HomeworkTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    // Reading the settings back keeps the CA file that the base class has just set; without it the
    // HTTPS hosts would not be trusted.
    downloads::Settings settings = downloads::GetSettings();
    settings.homework_hosts.clear();
    for (auto& host : hosts_) {
      host.reset(new TestServer(TestServer::Scheme::kHttps));
      settings.homework_hosts.push_back("127.0.0.1:" + std::to_string(host->port()));
    }
    downloads::SetSettings(settings);
  }

  // Returns the archive's bytes, ready to be served. The counter gives each archive its own file
  // name within a test.
  std::string Zip(const std::vector<zip_test::ZipEntry>& entries) {
    const std::string path = temp_.Path("made" + std::to_string(++zips_) + ".zip");
    EXPECT_TRUE(zip_test::WriteZip(path, entries));
    return ReadFile(path);
  }

  // Starts a download with progress into globalThis.progress[id].
  void Download(const std::string& id, const std::string& url) {
    // Progress is kept apart from got, so that WaitForCalls counts finished jobs alone. The id and
    // URL are pasted between single quotes without escaping and must not contain any.
    Run("globalThis.progress = globalThis.progress || {};"
        "ZaVozodu.downloadHomework('" +
        id + "', '" + url +
        "', function(p) {"
        "  (progress['" +
        id + "'] = progress['" + id +
        "'] || []).push(p); },"
        "  rec('done " +
        id + "'));");
  }

  std::string State(const std::string& id) {
    // The answer is JSON text: a quoted folder path, or "" in quotes when there is no package.
    return Run("return ZaVozodu.getHomeworkState('" + id + "');");
  }

  std::unique_ptr<TestServer> hosts_[3];
  int zips_ = 0;
};

TEST_F(HomeworkTest, PrimaryHostServesThePackageAndProgressRisesToAHundred) {
  EXPECT_EQ("\"\"", State("hw1"));
  EXPECT_TRUE(Exists(HomeworkDir()));
  // A slow reply leaves room for progress between 0 and 100; the last check needs more than two
  // values.
  hosts_[0]->Slow("/p/q.zip", Zip({{"page.html", std::string(30000, 'h'), 0, true}}), 3000,
                  std::chrono::milliseconds(10));
  Download("hw1", "https://page.test/p/q.zip");
  ASSERT_TRUE(WaitForCalls(1));
  // Time for a wrong second done call to arrive.
  host_->RunFor(std::chrono::milliseconds(50));
  EXPECT_EQ("[[\"done hw1\"]]", Got());
  EXPECT_EQ(std::string(30000, 'h'), ReadFile(HomeworkDir() + "hw1/page.html"));
  EXPECT_EQ("\"" + HomeworkDir() + "hw1\"", State("hw1"));
  EXPECT_EQ(1u, hosts_[0]->RequestCount("/p/q.zip"));
  EXPECT_EQ(0u, hosts_[1]->Requests().size());
  // Equal neighbours are allowed, a step back is not.
  EXPECT_EQ("true", Run("var p = progress.hw1, up = true;"
                        "for (var i = 1; i < p.length; ++i) up = up && p[i] >= p[i - 1];"
                        "return up && p[0] === 0 && p[p.length - 1] === 100 && p.length > 2;"));
}

// A host that answers with an error passes the job on to the next one. When all of them fail, the
// archive stored by an earlier download of the same id is unpacked once more.
TEST_F(HomeworkTest, MirrorsAreTriedInTurnAndAllFailingUnpacksTheOldArchive) {
  // Would be served if the empty piece were kept; the body is no archive, so the package would not
  // appear.
  hosts_[0]->Reply("/a//b.zip", 200, "never: the empty piece is dropped");
  hosts_[0]->Reply("/a/b.zip", 404, "missing");
  hosts_[1]->Reply("/a/b.zip", 200, Zip({{"one.txt", "1"}}));
  Download("hw2", "https://page.test/a//b.zip");
  ASSERT_TRUE(WaitForCalls(1));
  EXPECT_EQ("1", ReadFile(HomeworkDir() + "hw2/one.txt"));
  EXPECT_EQ(1u, hosts_[0]->RequestCount("/a/b.zip"));
  EXPECT_EQ(1u, hosts_[1]->RequestCount("/a/b.zip"));
  EXPECT_EQ(0u, hosts_[2]->Requests().size());
  EXPECT_EQ("true", Run("return progress.hw2.indexOf(0) === 0;"));

  // Every host fails now: the archive of the first download is unpacked again.
  hosts_[1]->Reply("/a/b.zip", 500, "down");
  // With the file deleted, finding it again proves a new unpacking and not a leftover.
  ASSERT_EQ(0, std::remove((HomeworkDir() + "hw2/one.txt").c_str()));
  Download("hw2", "https://page.test/a/b.zip");
  ASSERT_TRUE(WaitForCalls(2));
  EXPECT_EQ("1", ReadFile(HomeworkDir() + "hw2/one.txt"));
  // Counts run on over both downloads: the first host has been asked twice, the third once, as it
  // was not needed the first time.
  EXPECT_EQ(2u, hosts_[0]->RequestCount("/a/b.zip"));
  EXPECT_EQ(1u, hosts_[2]->RequestCount("/a/b.zip"));

  // Never downloaded and every host failing: no folder, done all the same.
  Download("hw3", "https://page.test/a/b.zip");
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ("\"\"", State("hw3"));
  EXPECT_EQ("[[\"done hw2\"],[\"done hw2\"],[\"done hw3\"]]", Got());
}

// One id leaves the folder, one is empty, and one URL has nothing after its host. Each job still
// calls done, so a page waiting for it is not left hanging.
TEST_F(HomeworkTest, RefusedIdsAndShortUrlsFetchNothingButStillReportDone) {
  Download("../out", "https://page.test/a/b.zip");
  Download("", "https://page.test/a/b.zip");
  Download("hw4", "https://page.test/");
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ("\"\"", State("../out"));
  EXPECT_EQ("\"\"", State(""));
  EXPECT_EQ("\"\"", State("hw4"));
  for (const auto& host : hosts_)
    EXPECT_TRUE(host->Requests().empty());
  // Where the archive of '../out' would land, since .zip is appended to the id.
  EXPECT_FALSE(Exists(HomeworkDir() + "../out.zip"));
  EXPECT_EQ("\"\"", Run("return ZaVozodu.getHomeworkState();"));
}

// The archive mixes one ordinary entry with a parent path and an absolute path; neither of the
// latter may turn up where it points.
TEST_F(HomeworkTest, HostileArchiveEntriesWriteNothingOutsideThePackage) {
  hosts_[0]->Reply("/h/bad.zip", 200,
                   Zip({{"fine.txt", "f"}, {"../escaped.txt", "e"}, {"/abs.txt", "a"}}));
  Download("hw5", "https://page.test/h/bad.zip");
  ASSERT_TRUE(WaitForCalls(1));
  EXPECT_EQ("[[\"done hw5\"]]", Got());
  EXPECT_FALSE(Exists(HomeworkDir() + "escaped.txt"));
  EXPECT_FALSE(Exists(HomeworkDir() + "hw5/../escaped.txt"));
  EXPECT_FALSE(Exists("/abs.txt"));
}

// An unpacking that fails part way must neither leave a half-filled folder nor touch the package
// that an earlier download put there.
TEST_F(HomeworkTest, FailedUnpacksLeaveNoPackageAndKeepAnEarlierOne) {
  const std::string good = Zip({{"page.html", "good"}});
  const std::string payload(4096, 'p');
  std::string damaged = Zip({{"first.txt", "1"}, {"data.bin", payload, 0, true}});
  // The payload sits in the archive uncompressed, so it can be found and altered in place. The
  // entry before it stays intact, which makes the failure come after a good entry.
  damaged[damaged.find(payload) + 100] = 'q';  // a CRC error in the second entry
  const std::string hostile = Zip({{"fine.txt", "f"}, {"../escaped.txt", "e"}});
  hosts_[0]->Reply("/x/good.zip", 200, good);
  hosts_[0]->Reply("/x/damaged.zip", 200, damaged);
  hosts_[0]->Reply("/x/hostile.zip", 200, hostile);
  const struct {
    const char* id;
    std::vector<const char*> packages;  // downloaded in turn
    bool present;
  } kCases[] = {
      {"hw-damaged", {"damaged"}, false},
      {"hw-hostile", {"hostile"}, false},
      {"hw-kept", {"good", "damaged", "hostile"}, true},
  };
  // got is not cleared between jobs, so the wait is for the running total: 1 + 1 + 3 = 5 calls in
  // the end.
  size_t calls = 0;
  for (const auto& c : kCases) {
    for (const char* package : c.packages) {
      Download(c.id, std::string("https://page.test/x/") + package + ".zip");
      ASSERT_TRUE(WaitForCalls(++calls)) << c.id << " " << package;
    }
  }
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const std::string folder = HomeworkDir() + c.id;
    EXPECT_EQ(c.present ? "\"" + folder + "\"" : "\"\"", State(c.id));
    EXPECT_EQ(c.present, Exists(folder));
  }
  EXPECT_EQ("good", ReadFile(HomeworkDir() + "hw-kept/page.html"));
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(HomeworkDir()))
    names.insert(entry.path().filename().string());
  // The archives stay even where unpacking failed, but no folder and no temporary file does.
  EXPECT_EQ(names,
            (std::set<std::string>{"hw-damaged.zip", "hw-hostile.zip", "hw-kept", "hw-kept.zip"}));
  // One entry, page.html: nothing from the two failed archives was mixed into the kept package.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(HomeworkDir() + "hw-kept"),
                             std::filesystem::directory_iterator()));
}

// Four jobs overlap: two with ids of their own and two sharing one id. Each file is a single
// repeated letter, so content mixed from two jobs would show.
TEST_F(HomeworkTest, ConcurrentJobsKeepTheirOwnFiles) {
  const std::string a = Zip({{"who.txt", std::string(40000, 'a'), 0, true}});
  const std::string b = Zip({{"who.txt", std::string(40000, 'b'), 0, true}});
  hosts_[0]->Slow("/x/a.zip", a, 4000, std::chrono::milliseconds(5));
  hosts_[0]->Slow("/x/b.zip", b, 4000, std::chrono::milliseconds(5));
  Download("ja", "https://page.test/x/a.zip");
  Download("jb", "https://page.test/x/b.zip");
  // Two jobs of one id take turns on its archive and folder.
  Download("same", "https://page.test/x/a.zip");
  Download("same", "https://page.test/x/b.zip");
  ASSERT_TRUE(WaitForCalls(4));
  EXPECT_EQ(std::string(40000, 'a'), ReadFile(HomeworkDir() + "ja/who.txt"));
  EXPECT_EQ(std::string(40000, 'b'), ReadFile(HomeworkDir() + "jb/who.txt"));
  // Each job of "same" made its own transfer rather than colliding on one
  // temporary file.
  EXPECT_EQ(2u, hosts_[0]->RequestCount("/x/a.zip"));
  // One request from 'jb' and one from 'same'.
  EXPECT_EQ(2u, hosts_[0]->RequestCount("/x/b.zip"));
  // Which of the two jobs runs last is left open; what matters is that the file and the archive
  // each come whole from one of them.
  const std::string same = ReadFile(HomeworkDir() + "same/who.txt");
  EXPECT_TRUE(same == std::string(40000, 'a') || same == std::string(40000, 'b'));
  EXPECT_TRUE(ReadFile(HomeworkDir() + "same.zip") == a ||
              ReadFile(HomeworkDir() + "same.zip") == b);
}

// Where renameat2's flags answer EINVAL, packages install all the same, a
// new one in place of an old one too, and nothing is left beside them.
TEST_F(HomeworkTest, PackagesInstallWhereTheFileSystemHasNoExchange) {
  hosts_[0]->Reply("/x/v1.zip", 200, Zip({{"v1.txt", "one"}}));
  hosts_[0]->Reply("/x/v2.zip", 200, Zip({{"v2.txt", "two"}}));
  SetRenameFlagsUnsupported(true);
  const int calls_before = RenameCallsWithFlags();
  Download("nfs", "https://page.test/x/v1.zip");
  ASSERT_TRUE(WaitForCalls(1));
  Download("nfs", "https://page.test/x/v2.zip");
  ASSERT_TRUE(WaitForCalls(2));
  SetRenameFlagsUnsupported(false);
  EXPECT_GT(RenameCallsWithFlags(), calls_before);
  EXPECT_EQ("[[\"done nfs\"],[\"done nfs\"]]", Got());
  EXPECT_EQ("\"" + HomeworkDir() + "nfs\"", State("nfs"));
  EXPECT_EQ(Names(HomeworkDir() + "nfs"), std::set<std::string>{"v2.txt"});
  EXPECT_EQ("two", ReadFile(HomeworkDir() + "nfs/v2.txt"));
  EXPECT_EQ(Names(HomeworkDir()), (std::set<std::string>{"nfs", "nfs.zip"}));
}

// Package "x" keeps its archive at the path of package "x.zip"'s folder, and
// "x.zip"'s folder stands where "x" keeps its archive: neither package
// replaces the other's files, and each still installs over its own.
TEST_F(HomeworkTest, PackagesWhoseIdsDifferByZipKeepEachOthersFiles) {
  const std::string x1 = Zip({{"old.txt", "x one"}});
  hosts_[0]->Reply("/p/x1.zip", 200, x1);
  hosts_[0]->Reply("/p/x2.zip", 200, Zip({{"new.txt", "x two"}}));
  hosts_[0]->Reply("/p/other.zip", 200, Zip({{"other.txt", "o"}}));
  size_t calls = 0;
  auto download = [&](const char* id, const char* package) {
    Download(id, std::string("https://page.test/p/") + package + ".zip");
    return WaitForCalls(++calls);
  };
  ASSERT_TRUE(download("x", "x1"));
  ASSERT_TRUE(download("x.zip", "other"));
  EXPECT_EQ("\"\"", State("x.zip"));
  EXPECT_EQ(x1, ReadFile(HomeworkDir() + "x.zip"));
  ASSERT_TRUE(download("x", "x2"));
  EXPECT_EQ(Names(HomeworkDir() + "x"), std::set<std::string>{"new.txt"});

  ASSERT_TRUE(download("y.zip", "other"));
  ASSERT_TRUE(download("y", "x1"));
  EXPECT_EQ("\"\"", State("y"));
  EXPECT_EQ(Names(HomeworkDir() + "y.zip"), std::set<std::string>{"other.txt"});
  ASSERT_TRUE(download("y.zip", "x2"));
  EXPECT_EQ(Names(HomeworkDir() + "y.zip"), std::set<std::string>{"new.txt"});
}

// What unpacks that ended mid-way left beside the package folders goes at
// the next unpack; a staging folder in use, and other names, stay.
TEST_F(HomeworkTest, StaleStagingFoldersAreRemovedBeforeAnUnpack) {
  hosts_[0]->Reply("/s/pkg.zip", 200, Zip({{"page.html", "p"}}));
  const std::string dir = HomeworkDir();
  const char* const kStale[] = {".hw6.unpack-Ab12Cd", ".hw6.unpack-Zz99Yy.old",
                                ".other.unpack-Ab12Cd"};
  const char* const kKept[] = {".hw6.unpack-InUse1", ".hw6.unpack-toolong",
                               ".hw6.unpack-Ab12Cd.new", "hw6.unpack-Ab12Cd"};
  for (const char* name : kStale)
    WriteFile(dir + name + "/left/part.bin", std::string(100000, 'l'));
  for (const char* name : kKept)
    WriteFile(dir + name + "/mine.txt", "m");
  // Another unpack is using this one.
  const int held = open((dir + kKept[0]).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(0, flock(held, LOCK_EX));
  Download("hw6", "https://page.test/s/pkg.zip");
  ASSERT_TRUE(WaitForCalls(1));
  close(held);
  EXPECT_EQ("p", ReadFile(dir + "hw6/page.html"));
  for (const char* name : kStale)
    EXPECT_FALSE(Exists(dir + name)) << name;
  for (const char* name : kKept)
    EXPECT_EQ("m", ReadFile(dir + name + "/mine.txt")) << name;
}

}  // namespace
}  // namespace downloads_test
