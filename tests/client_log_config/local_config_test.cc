/*
 * Checks how the user configuration is read from config.json and written back. Each round plants a
 * file, lets ShareInstance load it, changes settings through the instance and compares the bytes
 * that flush or PureInstance leaves on disk. PureInstance has to come before the next planted
 * file, because it ends the instance that holds the old values. The failed write runs in a child
 * process, so that its file-size limit doesn't touch the test program.
 */
#include "client/log_config/local_config.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "platform/webhost/host_settings.h"
#include "platform/webhost/webhost_functions.h"
#include "tests/client/client_test_env.h"
#include "tests/support/temp_dir.h"

namespace {

// The child finds the same folder from XDG_DATA_HOME.
class LocalConfigTest : public ::testing::Test {
 protected:
  // The folder must be set before the first ShareInstance of a test, or the configuration would be
  // looked for elsewhere.
  void SetUp() override {
    webhost::HostSettings settings = webhost::DefaultHostSettings();
    settings.data_home = data_.path();
    webhost::SetHostSettings(settings);
  }
  void TearDown() override { CLocalConfig::PureInstance(); }

  std::string Path() const {
    const DllString folder = WebHost_GetCachePath();
    return std::string(folder.data) + "/config.json";
  }
  // The file's bytes; nullopt when there is none.
  std::optional<std::string> File() const {
    if (!test_support::Exists(Path()))
      return std::nullopt;
    return test_support::ReadFile(Path());
  }
  void Plant(const std::optional<std::string>& content) {
    // The old file goes first, so nullopt leaves no file at all, which is a different case from an
    // empty one.
    std::remove(Path().c_str());
    if (content)
      test_support::WriteFile(Path(), *content);
  }
  // Files beside config.json: only config.json itself.
  QStringList Folder() const {
    // The patterns also match names that begin or end with something extra, so a temporary file
    // left by a write shows up; hidden ones need the extra flag.
    return QFileInfo(QString::fromStdString(Path()))
        .dir()
        .entryList({"config.json*", ".config.json*"}, QDir::Files | QDir::Hidden);
  }

  test_support::TempDir data_;
};

TEST_F(LocalConfigTest, PathIsConfigJsonOfTheBrowserDataFolder) {
  EXPECT_EQ(CLocalConfig::ShareInstance()->configPathFileName().toStdString(), Path());
  // Searching backwards from position 0 can match only at the start, so this tests that the path
  // begins with the data folder.
  EXPECT_EQ(Path().rfind(data_.path(), 0), 0u) << Path();
}

TEST_F(LocalConfigTest, ReadsAnyFileAndWritesExactlyTheSettingsBack) {
  const std::string written_fresh = R"({"advice":{"up_log":true}})";
  // Without a usable value, up_log counts as false and capture as true. A file that isn't a JSON
  // object is treated like a missing one, while in a valid object unknown keys survive the
  // rewrite. Strings are accepted as values too: "0" turns capture off and keeps its form in the
  // file.
  struct Case {
    const char* label;
    std::optional<std::string> file;
    bool up_log;
    bool capture;
    std::string written;
  } cases[] = {
      {"missing", std::nullopt, false, true, written_fresh},
      {"empty", "", false, true, written_fresh},
      {"broken", R"({"advice": {"up_log": tr)", false, true, written_fresh},
      {"array", R"([{"advice": {"up_log": false}}])", false, true, written_fresh},
      {"advice not an object", R"({"advice": true})", false, true, written_fresh},
      {"string value", R"({"advice": {"up_log": "false"}, "guide": {"capture": "0"}})", false,
       false, R"({"advice":{"up_log":true},"guide":{"capture":"0"}})"},
      {"extra keys kept",
       R"({"zeta": {"a": 1}, "advice": {"up_log": false, "other": "x"},
           "guide": {"more": [2], "capture": false}})",
       false, false,
       R"({"advice":{"other":"x","up_log":true},"guide":{"capture":false,"more":[2]},"zeta":{"a":1}})"},
  };
  for (const Case& c : cases) {
    Plant(c.file);
    CLocalConfig* config = CLocalConfig::ShareInstance();
    EXPECT_EQ(config->autoUploadLogWhenAdvice(), c.up_log) << c.label;
    EXPECT_EQ(config->showGuideCapture(), c.capture) << c.label;
    // Setting the value it already has returns false and marks nothing as changed, so flush
    // succeeds without touching the file, or without making one.
    EXPECT_FALSE(config->SetAutoUploadLogWhenAdvice(false)) << c.label;
    EXPECT_TRUE(config->flush());
    EXPECT_EQ(File(), c.file) << c.label << ": nothing written without a change";

    EXPECT_TRUE(config->SetAutoUploadLogWhenAdvice(true)) << c.label;
    EXPECT_TRUE(config->autoUploadLogWhenAdvice()) << c.label;
    EXPECT_TRUE(config->flush());
    EXPECT_EQ(File(), c.written) << c.label;
    EXPECT_EQ(Folder(), QStringList({"config.json"})) << c.label;
    CLocalConfig::PureInstance();
  }
}

TEST_F(LocalConfigTest, GuideChangeIsWrittenEvenWhenAlreadyOffAndAtShutDown) {
  // The spaces in the planted file show whether it was rewritten: the value stays false, but the
  // written form has none.
  Plant(R"({ "guide": { "capture": false } })");
  CLocalConfig* config = CLocalConfig::ShareInstance();
  EXPECT_FALSE(config->showGuideCapture());
  config->SetNotShowGuideCapture();
  CLocalConfig::PureInstance();
  EXPECT_EQ(File(), R"({"guide":{"capture":false}})");
}

TEST_F(LocalConfigTest, FailedWriteKeepsTheOldFileAndIsRetried) {
  const std::string old_file =
      R"({"advice":{"up_log":false},"pad":"0123456789012345678901234567890123456789"})";
  Plant(old_file);
  // The child's argument is its limit of 32 bytes, less than the new content needs. XDG_DATA_HOME
  // leads it to the folder of this test.
  const std::string command = "XDG_DATA_HOME='" + data_.path() + "' '" CONFIG_CHILD "' 32";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), child)) > 0)
    output.append(buffer, n);
  ASSERT_EQ(pclose(child), 0) << output;

  // The first flush fails and the old file is still whole; once the limit is lifted, the second
  // flush writes the change without its being set again.
  EXPECT_EQ(output, "first=0\n" + old_file + "\nsecond=1\n");
  EXPECT_EQ(File(),
            R"({"advice":{"up_log":true},"pad":"0123456789012345678901234567890123456789"})");
  EXPECT_EQ(Folder(), QStringList({"config.json"})) << "nothing left beside it";
}

}  // namespace
