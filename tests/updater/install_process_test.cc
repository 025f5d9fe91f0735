// Install requests served by the real updater process.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/updater/tree.h"
#include "tests/updater/updater_run.h"
#include "tests/zip/zip_builder.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::ReadFile;
using test_support::WriteFile;
using update_relay::Report;
using Events = std::vector<std::pair<std::string, std::string>>;
using Reports = std::vector<std::pair<Report::Kind, std::string>>;

constexpr auto kError = Report::Kind::kInternalError;
constexpr auto kExit = Report::Kind::kExitProcess;

// The client that each run starts with. Folders have entries of their own because ReadTree reports
// them too.
const Tree kOldApp = {{"Contents", "/"},
                      {"Contents/MacOS", "/"},
                      {"Contents/MacOS/client", "old client"},
                      {"Contents/Resources", "/"},
                      {"Contents/Resources/keep", "kept"}};

std::string Target(const UpdaterRun& run) {
  return run.Work("QUORVATEACHER.app");
}

std::string Package(const UpdaterRun& run) {
  return run.Work("Downloads/package.zip");
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, not the
// prepare function that called it.
void WritePackage(const UpdaterRun& run, const std::vector<zip_test::ZipEntry>& entries) {
  fs::create_directories(run.Work("Downloads"));
  ASSERT_TRUE(zip_test::WriteZip(Package(run), entries));
}

// The record an install starts from. The path goes into the JSON without escaping, so it must hold
// no quotes or backslashes.
void RecordPackage(const UpdaterRun& run) {
  WriteFile(run.Work("Available.json"), "{\"success\":1,\"path\":\"" + Package(run) + "\"}");
}

// A stand-in for the desktop's opener: records its argument, exits `code`.
void UseOpener(UpdaterRun& run, int code) {
  std::string script = run.Work("opener.sh");
  // The script finds its own folder through $0, so the result lands in the work folder. printf
  // adds no newline, which lets the test compare the recorded path exactly.
  WriteFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\nexit " +
                        std::to_string(code) + "\n");
  fs::permissions(script, fs::perms(0755));
  // The updater gets its environment when it starts, so this has to be called from prepare, before
  // Start.
  run.AddEnvironment("QUORVAT_UPDATER_OPEN_COMMAND=" + script);
}

const Events kUnpacked = {{"update_install_begin", ""},
                          {"update_unzip", ""},
                          {"update_unzip_success", ""}};

// Takes the first list by value, so kUnpacked stays unchanged and calls can be nested.
Events Then(Events first, const Events& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// One install from start to end: prepare sets up the work folder before the updater starts, and
// check looks at it after the process has ended. counted tells whether the run must be recorded as
// a failure in dump_last.json.
struct InstallCase {
  const char* name;
  std::function<void(UpdaterRun&)> prepare;
  // The argument's "path" relative to the work folder; nullptr: none.
  const char* path;
  Reports reports;
  Events events;
  bool counted;
  std::function<void(const UpdaterRun&)> check;
};

void Nothing(const UpdaterRun&) {}

void TargetUntouched(const UpdaterRun& run) {
  EXPECT_EQ(ReadTree(Target(run)), kOldApp);
}

void HostilePackage(UpdaterRun& run, std::vector<zip_test::ZipEntry> entries) {
  WritePackage(run, entries);
  RecordPackage(run);
}

// A failure is counted only once unpacking has begun; a missing or unusable record and a missing
// package are not. Where the record does not hold the number 1 as success, the client gets no
// report and only an event tells of the failure.
const InstallCase kCases[] = {
    {"NoRecord",
     [](UpdaterRun&) {},
     "",
     {{kError, "local config json read error"}},
     {{"update_install_begin", ""}, {"update_failed", "install local config json read error"}},
     false,
     Nothing},
    {"RecordOfFailure",
     [](UpdaterRun& run) {
       WriteFile(run.Work("Available.json"), "{\"success\":0,\"path\":\"\"}");
     },
     "",
     {},
     {{"update_install_begin", ""}, {"update_failed", "available.ini success=0"}},
     false,
     Nothing},
    {"SuccessOfAnotherType",
     [](UpdaterRun& run) {
       WritePackage(run, {{"a", "a"}});
       // The package is there and in order, so the quoted "1" alone must stop the install: success
       // has to be a number.
       WriteFile(run.Work("Available.json"),
                 "{\"success\":\"1\",\"path\":\"" + Package(run) + "\"}");
     },
     "",
     {},
     {{"update_install_begin", ""}, {"update_failed", "available.ini success=0"}},
     false,
     TargetUntouched},
    {"PackageMissing",
     RecordPackage,
     "",
     {{kError, "download package file missing"}},
     {{"update_install_begin", ""}, {"update_failed", "download file not exists"}},
     false,
     Nothing},
    {"NotAZip",
     [](UpdaterRun& run) {
       WriteFile(Package(run), std::string(5000, 'z'));
       RecordPackage(run);
     },
     "",
     {{kError, "unzip failed"}},
     {{"update_install_begin", ""}, {"update_unzip", ""}, {"update_failed", "unzip file error"}},
     true,
     TargetUntouched},
    {"HostileParentEntry",
     [](UpdaterRun& run) {
       // Unpacking happens in Downloads/package, from where ../../x is x in the work folder. The
       // check also looks in Downloads, one level up, in case only part of the climb is undone.
       HostilePackage(run, {{"Contents/ok", "ok"}, {"../../x", "bad"}});
     },
     "",
     {{kError, "unzip failed"}},
     {{"update_install_begin", ""}, {"update_unzip", ""}, {"update_failed", "unzip file error"}},
     true,
     [](const UpdaterRun& run) {
       TargetUntouched(run);
       EXPECT_FALSE(Exists(run.Work("x")));
       EXPECT_FALSE(Exists(run.Work("Downloads/x")));
     }},
    {"HostileAbsoluteEntry",
     [](UpdaterRun& run) {
       // The absolute path lies in the work folder, so the test can see whether the file was
       // written there.
       HostilePackage(run, {{run.Work("abs"), "bad"}});
     },
     "",
     {{kError, "unzip failed"}},
     {{"update_install_begin", ""}, {"update_unzip", ""}, {"update_failed", "unzip file error"}},
     true,
     [](const UpdaterRun& run) {
       TargetUntouched(run);
       EXPECT_FALSE(Exists(run.Work("abs")));
     }},
    {"HostileSymlinkEntry",
     [](UpdaterRun& run) {
       // The first entry is a link to the installed client's Contents. If it were created, the
       // second entry would be written through it and replace the old client before any install
       // step.
       HostilePackage(run, {{"Contents", run.Work("QUORVATEACHER.app/Contents"), S_IFLNK | 0777},
                            {"Contents/MacOS/client", "bad"}});
     },
     "",
     {{kError, "unzip failed"}},
     {{"update_install_begin", ""}, {"update_unzip", ""}, {"update_failed", "unzip file error"}},
     true,
     TargetUntouched},
    {"PackageFolderOfAnEarlierLargePackageIsEmptied",
     [](UpdaterRun& run) {
       // 1001 files are more than _DeleteDir agrees to remove, yet the folder must be emptied
       // before unpacking, or stale files would be installed with the new ones. Without a path the
       // install stops after unpacking, which leaves the folder to be inspected.
       for (int i = 0; i < 1001; ++i)
         WriteFile(run.Work("Downloads/package/stale" + std::to_string(i)), "s");
       WritePackage(run, {{"Contents/MacOS/client", "new client"}});
       RecordPackage(run);
     },
     nullptr,
     {{kError, "commondline path empty error"}, {kError, "path error"}},
     Then({{"update_failed", "path empty"}},
          Then(kUnpacked, {{"update_failed", "install path error"}})),
     true,
     [](const UpdaterRun& run) {
       EXPECT_EQ(ReadTree(run.Work("Downloads/package")),
                 (Tree{{"Contents", "/"},
                       {"Contents/MacOS", "/"},
                       {"Contents/MacOS/client", "new client"}}));
     }},
    {"PackageOverTheUnpackLimit",
     [](UpdaterRun& run) {
       run.AddEnvironment("QUORVAT_UPDATER_MAX_UNPACKED_BYTES=4096");
       // Each file fits into 4096 bytes but together they are 8000, so the limit applies to the
       // sum.
       HostilePackage(run, {{"Contents/MacOS/a", std::string(4000, 'a')},
                            {"Contents/MacOS/b", std::string(4000, 'b')}});
     },
     "",
     {{kError, "unzip failed"}},
     {{"update_install_begin", ""}, {"update_unzip", ""}, {"update_failed", "unzip file error"}},
     true,
     [](const UpdaterRun& run) {
       TargetUntouched(run);
       // The file unpacked before the limit was reached must be gone as well.
       EXPECT_TRUE(ReadTree(run.Work("Downloads/package")).empty());
     }},
    {"NoInstallTarget",
     [](UpdaterRun& run) {
       // The absent path is reported twice: once before update_install_begin, when the argument is
       // read, and again after unpacking, when the target is needed.
       WritePackage(run, {{"Contents/MacOS/client", "new client"}});
       RecordPackage(run);
     },
     nullptr,
     {{kError, "commondline path empty error"}, {kError, "path error"}},
     Then({{"update_failed", "path empty"}},
          Then(kUnpacked, {{"update_failed", "install path error"}})),
     true,
     TargetUntouched},
    {"MergeFails",
     [](UpdaterRun& run) {
       // A folder where the package has a file cannot be replaced.
       WriteFile(Target(run) + "/Contents/Resources/keep2/inner", "x");
       WritePackage(run, {{"Contents/MacOS/client", "new client"},
                          {"Contents/Resources/keep2", "a file now"}});
       RecordPackage(run);
     },
     "",
     {{kError, "merge install failed"}},
     kUnpacked,
     true,
     [](const UpdaterRun& run) {
       // The client still has its old text although the package brings a new one, so a failed
       // merge leaves no mixture of versions.
       EXPECT_EQ(ReadTree(Target(run)),
                 Overlay(kOldApp, {{"Contents/Resources/keep2", "/"},
                                   {"Contents/Resources/keep2/inner", "x"}}));
     }},
    {"MergeSucceeds",
     [](UpdaterRun& run) {
       WritePackage(run, {{"Contents/MacOS/client", "new client", S_IFREG | 0755},
                          {"Contents/Resources/added", "added"}});
       RecordPackage(run);
     },
     "",
     {{kExit, "restart"}},
     Then(kUnpacked, {{"update_success", "merge install"}, {"update_restartapp", ""}}),
     false,
     [](const UpdaterRun& run) {
       EXPECT_EQ(ReadTree(Target(run)), Overlay(kOldApp, {{"Contents/MacOS/client", "new client"},
                                                          {"Contents/Resources/added", "added"}}));
       // Only the replaced client file is saved. Contents/Resources appears as an empty folder,
       // because the file added there had no old version.
       EXPECT_EQ(ReadTree(run.Work("backup")), (Tree{{"Contents", "/"},
                                                     {"Contents/MacOS", "/"},
                                                     {"Contents/MacOS/client", "old client"},
                                                     {"Contents/Resources", "/"}}));
       // A finished merge clears the record, the package and the unpacked files, so the same
       // update is not found again.
       EXPECT_FALSE(Exists(run.Work("Available.json")));
       EXPECT_FALSE(Exists(Package(run)));
       EXPECT_TRUE(fs::is_empty(run.Work("Downloads/package")));
     }},
    {"ReplacementFails",
     [](UpdaterRun& run) {
       WritePackage(run, {{"QUORVATEACHER.app/Contents/MacOS/client", "new client"}});
       RecordPackage(run);
     },
     // No folder to make the new bundle in beside the target.
     "gone/QUORVATEACHER.app",
     {{kError, "replace app failed"}},
     Then(kUnpacked, {{"update_copy_begin", ""}}),
     true,
     [](const UpdaterRun& run) {
       TargetUntouched(run);
       // The missing parent folder must not be created either.
       EXPECT_FALSE(Exists(run.Work("gone")));
     }},
    {"ReplacementSucceeds",
     [](UpdaterRun& run) {
       WritePackage(run, {{"QUORVATEACHER.app/Contents/MacOS/client", "new client", S_IFREG | 0755},
                          {"QUORVATEACHER.app/Contents/Info.plist", "info"}});
       RecordPackage(run);
     },
     "",
     {{kExit, "restart"}},
     Then(kUnpacked, {{"update_copy_begin", ""}, {"update_restartapp", ""}}),
     false,
     [](const UpdaterRun& run) {
       // Unlike a merge, this swaps the whole bundle, so Contents/Resources/keep of the old client
       // is gone.
       EXPECT_EQ(ReadTree(Target(run)), (Tree{{"Contents", "/"},
                                              {"Contents/MacOS", "/"},
                                              {"Contents/MacOS/client", "new client"},
                                              {"Contents/Info.plist", "info"}}));
       EXPECT_EQ(
           static_cast<int>(fs::status(Target(run) + "/Contents/MacOS/client").permissions()) &
               0777,
           0755);
       // This name beside the target must not be left over after the swap.
       EXPECT_FALSE(Exists(Target(run) + ".new"));
       EXPECT_TRUE(Exists(run.Work("Available.json"))) << "a replacement keeps its record";
     }},
    {"FullInstallOpensTheInstaller",
     [](UpdaterRun& run) {
       UseOpener(run, 0);
       // The readme comes first in the sorted listing, so the installer has to be picked by its
       // kind and not by position.
       WritePackage(run, {{"a-readme.txt", "r"}, {"Setup.pkg", "installer"}});
       RecordPackage(run);
     },
     "",
     {{kExit, "exit"}},
     Then(kUnpacked,
          {{"update_full_install_begin", ""},
           {"update_full_install_finish", ""},
           {"update_success", "full install"},
           {"update_exitapp", ""}}),
     false,
     [](const UpdaterRun& run) {
       EXPECT_EQ(ReadFile(run.Work("opened")), run.Work("Downloads/package/Setup.pkg"));
       EXPECT_FALSE(Exists(run.Work("Available.json")));
       EXPECT_FALSE(Exists(Package(run)));
       TargetUntouched(run);
     }},
    {"InstallerCannotBeOpened",
     [](UpdaterRun& run) {
       // Any exit code other than 0 would do; it has to turn the open into a failure.
       UseOpener(run, 4);
       WritePackage(run, {{"Setup.dmg", "installer"}});
       RecordPackage(run);
     },
     "",
     {{kError, "full install open failed"}},
     Then(kUnpacked,
          {{"update_full_install_begin", ""}, {"update_failed", "full install error open failed"}}),
     true,
     [](const UpdaterRun& run) {
       // Record and package stay, so the install can be tried again.
       EXPECT_TRUE(Exists(run.Work("Available.json")));
       EXPECT_TRUE(Exists(Package(run)));
     }},
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would show the bytes
// of the struct.
void PrintTo(const InstallCase& c, std::ostream* os) {
  *os << c.name;
}

class InstallProcessTest : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallProcessTest, ReportsEventsAndCount) {
  const InstallCase& c = GetParam();
  UpdaterRun run;
  // Comes before prepare, because MergeFails adds a folder to this tree.
  WriteTree(Target(run), kOldApp);
  c.prepare(run);
  // Three forms: nullptr gives no path, "" gives the installed client, and other text is taken
  // relative to the work folder, as with gone/QUORVATEACHER.app.
  std::string path = !c.path ? "" : *c.path ? run.Work(c.path) : Target(run);
  // For nullptr the key itself is left out, rather than sent with an empty value.
  run.Start(c.path ? "{\"path\":\"" + path + "\",\"version\":\"1.0.0\"}"
                   : std::string("{\"version\":\"1.0.0\"}"));
  ASSERT_TRUE(run.client().StartInstall());
  // No further request follows, and the loop below then collects reports until NextReport has none
  // left.
  run.client().FinishRequests();
  Reports reports;
  while (auto report = run.NextReport())
    reports.emplace_back(report->kind, report->text);
  // The exit code is 0 for failed installs too; failure shows only in reports, events and the
  // count. Finishing comes before the events and files are read, so the updater can no longer
  // change them.
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(reports, c.reports);
  EXPECT_EQ(run.Events(), c.events);
  // Position 1 is directly after the opening brace, so fails must be the first key. The comma
  // rules out numbers such as 10.
  EXPECT_EQ(ReadFile(run.Work("dump_last.json")).find(c.counted ? "\"fails\":1," : "\"fails\":0,"),
            1u);
  c.check(run);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases,
                         InstallProcessTest,
                         ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace updater_test
