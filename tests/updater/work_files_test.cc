/*
 * Checks the small helpers behind the updater's work files and event texts: deriving folders from
 * the executable's path, reading and writing JSON files, reading members with a fallback, and
 * formatting times and event records. Most tests walk a table of inputs and expected results, and
 * name the case on failure. The file tests work in a temporary folder of their own, so they share
 * no state.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "commlib/json_value.h"
#include "include/json_persist.h"
#include "include/qoe_event.h"
#include "include/time_text.h"
#include "include/work_path.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// A trailing Contents/MacOS is cut together with the program name, even when the folder before it
// doesn't end in .app: "/opt/Contents/MacOS/updater" gives "/opt". Without it only the program
// name goes. The work path is the bundle's parent with its slash, but a bundle directly under the
// root gives "" and not "/".
TEST(WorkPathTest, FolderBesideTheBundle) {
  struct Case {
    const char* executable;
    const char* bundle;
    const char* work;
  } cases[] = {
      {"/Applications/Tools/updater.app/Contents/MacOS/updater", "/Applications/Tools/updater.app",
       "/Applications/Tools/"},
      {"/opt/q/updater/updater.app/Contents/MacOS/updater", "/opt/q/updater/updater.app",
       "/opt/q/updater/"},
      {"/updater.app/Contents/MacOS/updater", "/updater.app", ""},
      {"/usr/lib/q/bin/updater", "/usr/lib/q/bin", "/usr/lib/q/"},
      {"/opt/Contents/MacOS/updater", "/opt", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BundlePathOfExecutable(c.executable), c.bundle) << c.executable;
    EXPECT_EQ(WorkPathOfBundle(c.bundle), c.work) << c.bundle;
  }
  // Relative bundles follow the same rule: with no slash there is no parent to name, so the result
  // is empty.
  EXPECT_EQ(WorkPathOfBundle("updater.app"), "");
  EXPECT_EQ(WorkPathOfBundle("tools/updater.app"), "tools/");
}

TEST(JsonPersistTest, ReadTable) {
  TempDir dir;
  std::string padded = "{\"fails\":1}";
  // The object takes 11 bytes and 2037 spaces fill it up to 2048. Trailing spaces are valid JSON,
  // so the case with one more space can fail by its size alone.
  padded.resize(2048, ' ');
  struct Case {
    const char* name;
    std::string content;
    int result;
  } cases[] = {
      {"object", "{\"fails\":2,\"date\":\"20240101\"}", 0},
      {"array: the shape is the reader's business", "[1,2]", 0},
      {"not json", "{\"fails\":", -1},
      {"empty", "", -1},
      {"exactly 2048 bytes", padded, 0},
      {"more than 2048 bytes", padded + " ", -1},
      {"text after the value", "{} trailing", -1},
  };
  for (const Case& c : cases) {
    std::string path = dir.Path("case.json");
    WriteFile(path, c.content);
    JsonPersist file;
    file.init(path);
    rapidjson::Document doc;
    EXPECT_EQ(file.read(doc), c.result) << c.name;
  }
  JsonPersist missing;
  missing.init(dir.Path("missing.json"));
  rapidjson::Document doc;
  EXPECT_EQ(missing.read(doc), -1);
}

TEST(JsonPersistTest, WriteReplacesWholeAndCompact) {
  TempDir dir;
  std::string path = dir.Path("Available.json");
  // The old content is far longer than the new, so a write that didn't replace the whole file
  // would leave a tail of x's.
  WriteFile(path, std::string(3000, 'x'));
  JsonPersist file;
  file.init(path);
  rapidjson::Document doc;
  doc.Parse("{ \"success\" : 1 ,\n \"path\" : \"/w/Downloads/package.zip\" }");
  ASSERT_EQ(file.write(doc), 0);
  EXPECT_EQ(ReadFile(path), "{\"success\":1,\"path\":\"/w/Downloads/package.zip\"}");
  // Only Available.json may remain in the folder; a leftover temporary file would make the count
  // 2.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";

  JsonPersist nowhere;
  // The parent folders don't exist, and write reports -1 instead of creating them.
  nowhere.init(dir.Path("no/such/folder/x.json"));
  EXPECT_EQ(nowhere.write(doc), -1);
}

TEST(JsonPersistTest, DeleteFile) {
  TempDir dir;
  JsonPersist file;
  file.init(dir.Path("Available.json"));
  // Deleting a file that isn't there counts as success, so callers needn't check first.
  EXPECT_EQ(file.deletefile(), 0);
  WriteFile(file.path(), "{}");
  EXPECT_EQ(file.deletefile(), 0);
  EXPECT_FALSE(test_support::Exists(file.path()));
}

// The fallback -7 can't be mistaken for a converted value: 4294967296 is 2 to the power 32 and
// would become 0 if cut to 32 bits, and 1.5 would become 1. The last two cases are not objects at
// all, and must still give the fallback.
TEST(JsonValueTest, MembersOfTheWrongShapeReadAsFallback) {
  struct Case {
    const char* json;
    const char* text;
    int number;
  } cases[] = {
      {"{\"m\":\"abc\"}", "abc", -7},
      {"{\"m\":12}", "", 12},
      {"{\"m\":null}", "", -7},
      {"{\"m\":[1]}", "", -7},
      {"{\"m\":1.5}", "", -7},
      {"{\"m\":4294967296}", "", -7},
      {"{}", "", -7},
      {"[\"m\"]", "", -7},
      {"\"m\"", "", -7},
  };
  for (const Case& c : cases) {
    rapidjson::Document doc;
    doc.Parse(c.json);
    ASSERT_FALSE(doc.HasParseError()) << c.json;
    EXPECT_EQ(comm::JsonString(doc, "m"), c.text) << c.json;
    EXPECT_EQ(comm::JsonInt(doc, "m", -7), c.number) << c.json;
  }
}

TEST(TimeTextTest, LocalDateAndTime) {
  tm parts{};
  parts.tm_year = 2024 - 1900;
  parts.tm_mon = 1;
  parts.tm_mday = 9;
  parts.tm_hour = 7;
  parts.tm_min = 5;
  parts.tm_sec = 3;
  // -1 lets mktime find out whether daylight saving applies. The parts are local time, so the
  // expected texts hold in any time zone. Months count from 0, so 1 is February.
  parts.tm_isdst = -1;
  time_t t = mktime(&parts);
  EXPECT_EQ(get_time_string(t), "20240209");
  EXPECT_EQ(get_time_string_long(t), "2024-02-09T07:05:03");
}

TEST(QoeRecordTest, CompactTextInMemberOrder) {
  QoeRecord record{"1.2.3",       "", "update_failed", "check error:0\"x\"", "2024-02-09T07:05:03",
                   "02fc00000001"};
  // An empty version stays as an empty string, quotes inside the message are escaped, and "os"
  // appears although the record above doesn't set it.
  EXPECT_EQ(QoeRecordText(record),
            "{\"records\":[{\"value\":{\"old_version\":\"1.2.3\",\"new_vesion\":\"\","
            "\"event\":\"update_failed\",\"err_msg\":\"check error:0\\\"x\\\"\","
            "\"time\":\"2024-02-09T07:05:03\",\"mid\":\"02fc00000001\",\"os\":\"mac\"}}]}");
}

}  // namespace
