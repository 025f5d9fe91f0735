/*
 * Exercises the browser host's config parser and its exported helper functions without opening a
 * page. Tests of the identity texts build a HostEnvironment from a JSON text first, because the
 * WebHost_ calls that follow answer from it. Text() and ReadZipEntry() turn returned records and
 * archives into strings that can be compared. The zip and dump tests write into a TempDir of their
 * own and also check that a refused call leaves no file behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <unzip.h>

#include <string>

#include "platform/webhost/host_config.h"
#include "platform/webhost/webhost_functions.h"
#include "src/common/util/config_file.h"
#include "tests/support/temp_dir.h"
#include "tests/webhost/webhost_test_env.h"

namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::WriteFile;

// Constructing a std::string from a null pointer is undefined, so a record with null data becomes
// "". A test that must tell null from empty looks at data itself.
std::string Text(const DllString& s) {
  return s.data ? std::string(s.data) : std::string();
}

// The two markers keep a missing archive and a missing entry apart from an entry that exists but
// is empty, which gives "".
std::string ReadZipEntry(const std::string& zip_path, const std::string& name) {
  unzFile zip = unzOpen64(zip_path.c_str());
  if (!zip)
    return "<no zip>";
  std::string content = "<no entry>";
  if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    content.clear();
    char buffer[256];
    int got;
    // The result is a byte count, 0 at the end and negative on an error; 100000 bytes take at
    // least 391 rounds through this buffer.
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
      content.append(buffer, got);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return content;
}

TEST(HostConfigTest, ReadsKnownKeysAndToleratesBadInput) {
  struct Case {
    const char* text;
    const char* version;
    const char* ua;
  };
  const Case cases[] = {
      {R"({"version":"2.0","ua":"T",})", "2.0", "T"},  // trailing comma
      {R"({"version":2,"ua":["x"]})", "", ""},         // wrong types
      {R"(["version","2.0"])", "", ""},                // not an object
      {"not json", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const webhost::HostConfig config = webhost::ParseHostConfig(c.text);
    EXPECT_EQ(config.version, c.version) << c.text;
    EXPECT_EQ(config.ua, c.ua) << c.text;
    // The text is kept as given, even where nothing could be parsed from it.
    EXPECT_EQ(config.text, c.text);
  }
}

// The browser host and the helper must name the same data folder.
TEST(HostConfigTest, ReadsTheFileAsTheHelperDoes) {
  // Inputs on which two parsers easily differ: repeated keys, broken UTF-8 (0x28 cannot follow
  // 0xC3), values that would leave or split the folder name, and nesting deep enough to exhaust a
  // parser that recurses without a limit.
  const std::string texts[] = {
      R"({"ua":"first","mid":"m1","ua":"last","mid":"m2"})",
      "{\"ua\":\"bad \xC3\x28\",\"version\":\"1\"}",
      R"({"ua":"../up"})",
      R"({"ua":"a/b"})",
      "{\"ua\":\"deep\",\"n\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
  };
  for (const std::string& text : texts) {
    util::HelperConfig helper;
    util::ParseHelperConfig(text, &helper);
    const webhost::HostConfig host = webhost::ParseHostConfig(text);
    EXPECT_EQ(host.ua, helper.ua) << text.substr(0, 60);
    EXPECT_EQ(host.mid, helper.mid) << text.substr(0, 60);
    EXPECT_EQ(host.version, helper.version) << text.substr(0, 60);
  }
  // Agreement alone would also hold if both were wrong alike, so two results are pinned: the last
  // repeated key wins, and "../up" becomes empty.
  EXPECT_EQ(webhost::ParseHostConfig(texts[0]).ua, "last");
  EXPECT_EQ(webhost::ParseHostConfig(texts[2]).ua, "");
}

TEST(HostFunctionsTest, IdentityTextsComeFromTheBundleConfig) {
  webhost_test::HostEnvironment env(
      R"({"version":"1.2.3","ChannelID":"ch","appId":"app-7","mid":"m-1","ua":"UA",)"
      R"("adviceURL":"https://advice.example/r"})");
  char buffer[200];
  WebHost_GetAppVersion(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "1.2.3");
  WebHost_GetAppNameID(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "app-7");
  WebHost_GetMachineID(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "m-1");
  EXPECT_EQ(Text(WebHost_GetAdviceReportUrl()), "https://advice.example/r");
  EXPECT_EQ(Text(WebHost_GetCachePath()), env.DataFolder("UA"));
  const std::string agent = Text(WebHost_GetBrowserUA());
  EXPECT_NE(agent.find("AppleWebKit"), std::string::npos) << agent;
  // The configured ua ends the engine's own agent text after one space.
  EXPECT_EQ(agent.substr(agent.size() - 3), " UA");
  EXPECT_FALSE(Text(WebHost_GetSysVersion()).empty());
}

TEST(HostFunctionsTest, BufferTextsAreCutAndAlwaysTerminated) {
  webhost_test::HostEnvironment env(R"({"version":"1.2.3"})");
  char buffer[8] = "xxxxxxx";
  // The size includes the terminator: 4 leaves room for "1.2", 1 for the zero byte alone.
  WebHost_GetAppVersion(buffer, 4);
  EXPECT_STREQ(buffer, "1.2");
  WebHost_GetAppVersion(buffer, 1);
  EXPECT_STREQ(buffer, "");
  // A null buffer or a size of 0 means no write, so the buffer keeps its "".
  WebHost_GetAppVersion(nullptr, 200);
  WebHost_GetAppVersion(buffer, 0);
  EXPECT_STREQ(buffer, "");
}

TEST(HostFunctionsTest, StartUrlIsTheClassroomOrTheBuiltInPage) {
  {
    // The inner scope ends this environment before the next one is set up.
    webhost_test::HostEnvironment env(R"({"url":"https://class.example/room"})");
    EXPECT_EQ(Text(WebHost_GetBrowserDefaulURL()), "https://class.example/room");
  }
  webhost_test::HostEnvironment env(R"({"ua":"UA"})");
  const std::string url = Text(WebHost_GetBrowserDefaulURL());
  EXPECT_EQ(url, "file://" + env.settings().resources_dir + "/start/index.html");
}

// Empty texts come back as records with null data, which readers take as "".
TEST(HostFunctionsTest, MissingConfigGivesEmptyTextsAndTheBareDataFolder) {
  webhost_test::HostEnvironment env("");
  char buffer[16] = "x";
  WebHost_GetAppVersion(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(WebHost_GetAdviceReportUrl().data, nullptr);
  EXPECT_EQ(Text(WebHost_GetCachePath()), env.settings().data_home + "//Partitions/quorva");
}

TEST(ZipFileTest, PacksFilesUnderTheirNames) {
  test_support::TempDir dir;
  WriteFile(dir.Path("logs/a.log"), "first file");
  WriteFile(dir.Path("dump/b.dmp"), std::string(100000, 'z'));
  const std::string a = dir.Path("logs/a.log");
  const std::string b = dir.Path("dump/b.dmp");
  const char* files[] = {a.c_str(), b.c_str()};
  const std::string zip = dir.Path("out.zip");
  ASSERT_TRUE(WebHost_ZipFile(zip.c_str(), files, 2, false));
  // Entries carry the bare file name, without logs/ or dump/.
  EXPECT_EQ(ReadZipEntry(zip, "a.log"), "first file");
  EXPECT_EQ(ReadZipEntry(zip, "b.dmp"), std::string(100000, 'z'));
}

TEST(ZipFileTest, FailureLeavesNoZip) {
  test_support::TempDir dir;
  WriteFile(dir.Path("a.log"), "a");
  const std::string a = dir.Path("a.log");
  const std::string missing = dir.Path("missing.dmp");
  const std::string zip = dir.Path("out.zip");
  const char* files[] = {a.c_str(), missing.c_str()};
  // The readable file comes first, so packing may have begun when the missing one is met.
  EXPECT_FALSE(WebHost_ZipFile(zip.c_str(), files, 2, false));
  EXPECT_FALSE(Exists(zip));
  EXPECT_FALSE(WebHost_ZipFile(zip.c_str(), files, 0, false));
  EXPECT_FALSE(WebHost_ZipFile(nullptr, files, 1, false));
  EXPECT_FALSE(Exists(zip));
}

TEST(RenderDumpTest, WritesAReportOfALiveProcess) {
  test_support::TempDir dir;
  const std::string path = dir.Path("render.dmp");
  ASSERT_TRUE(WebHost_RenderDump(getpid(), path.c_str()));
  const std::string report = ReadFile(path);
  EXPECT_NE(report.find("pid: " + std::to_string(getpid())), std::string::npos);
  EXPECT_NE(report.find("== threads =="), std::string::npos);
  EXPECT_NE(report.find("== maps =="), std::string::npos);
}

TEST(RenderDumpTest, RefusesWhatItCannotReportOrWrite) {
  test_support::TempDir dir;
  const std::string path = dir.Path("render.dmp");
  // The last value is 1073741808, far above the highest process id Linux gives out.
  for (int pid : {0, -1, 0x3ffffff0})
    EXPECT_FALSE(WebHost_RenderDump(pid, path.c_str())) << pid;
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(WebHost_RenderDump(getpid(), dir.Path("no/such/folder/x.dmp").c_str()));
  EXPECT_FALSE(WebHost_RenderDump(getpid(), nullptr));
}

}  // namespace
