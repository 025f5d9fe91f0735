/*
 * Checks how the helper's JSON configuration is parsed, where its file is looked for and how the
 * loaded values shape the cache and download folders. The first tests hand texts and paths
 * straight to the functions. The LoadedConfigTest cases use the process-wide copy instead: the
 * first getter reads the file, and later getters return what was loaded then. That is why their
 * fixture sets the file path and the data folder before any getter runs.
 */
#include "src/common/util/config.h"

#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/os.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::TempDir;
using test_support::WriteFile;

// The comma after the last member is not valid in strict JSON but has to be accepted. Two commas
// in a row are refused, as the table below shows.
const char kFullConfig[] = R"({
  "version": "3.2.1", "ChannelID": "ch7", "url": "https://a.example/", "backupUrl": "https://b/",
  "adviceURL": "https://c/", "adviceURL2": "https://d/", "UpdateHost": "up.example",
  "debug": true, "Chinese": true, "app": "teacher", "faceVendor": "vendorA", "mid": "m-1",
  "ua": "QuorvaUA", "ignoreProxy": false, "keyPrefix": "kp", "appId": "id9",
  "pageHeight": 720, "pageWidth": 1280,
})";

TEST(ParseHelperConfig, ReadsEveryKeyWithTrailingComma) {
  util::HelperConfig config;
  ASSERT_TRUE(util::ParseHelperConfig(kFullConfig, &config));
  EXPECT_EQ(config.version, "3.2.1");
  EXPECT_EQ(config.channel_id, "ch7");
  EXPECT_EQ(config.url, "https://a.example/");
  EXPECT_EQ(config.backup_url, "https://b/");
  EXPECT_EQ(config.advice_url, "https://c/");
  EXPECT_EQ(config.advice_url2, "https://d/");
  EXPECT_EQ(config.update_host, "up.example");
  EXPECT_TRUE(config.debug);
  EXPECT_TRUE(config.chinese);
  EXPECT_EQ(config.app, "teacher");
  EXPECT_EQ(config.face_vendor, "vendorA");
  EXPECT_EQ(config.mid, "m-1");
  EXPECT_EQ(config.ua, "QuorvaUA");
  EXPECT_FALSE(config.ignore_proxy);
  EXPECT_EQ(config.key_prefix, "kp");
  EXPECT_EQ(config.app_id, "id9");
  EXPECT_EQ(config.page_height, 720);
  EXPECT_EQ(config.page_width, 1280);
}

TEST(ParseHelperConfig, TableOfTexts) {
  struct Case {
    const char* label;
    std::string text;
    // False stands for a text that is not one JSON object: another top-level type, trailing text,
    // broken UTF-8, no text at all, or 200000 nested arrays, which must be refused without
    // exhausting the stack. Nothing is taken over then, so ua stays empty even where a good one
    // precedes the error.
    bool parsed;
    // ua becomes a folder name in the cache path. A single dot, two dots, a slash or a NUL
    // character therefore empties it while the other keys are still read; T..2 is an ordinary name
    // and stays.
    std::string ua;
    // Sizes have to be written as whole numbers that fit an int. So 12.5, 1e3 and 3000000000 all
    // give 0, the last because an int ends at 2147483647, while -7 is taken as it is.
    int page_width;
    int page_height;
    // Starts as true and keeps that when the text is refused. An accepted text without a boolean
    // for the key gives false, so this column tells a refused text from an empty object.
    bool ignore_proxy;
    bool debug;
  } cases[] = {
      {"fraction and exponent", R"({"ua":"u","pageWidth":12.5,"pageHeight":1e3})", true, "u", 0, 0,
       false, false},
      {"whole number beyond int", R"({"pageWidth":3000000000,"pageHeight":-7})", true, "", 0, -7,
       false, false},
      {"ua a number", R"({"ua":5,"pageWidth":3})", true, "", 3, 0, false, false},
      {"wrong types", R"({"ua":["x"],"debug":"true","ignoreProxy":1,"pageWidth":"9"})", true, "", 0,
       0, false, false},
      {"repeated key, last wins", R"({"ua":"a","ua":"b"})", true, "b", 0, 0, false, false},
      {"byte order mark", "\xEF\xBB\xBF{\"ua\":\"bom\",\"debug\":true}", true, "bom", 0, 0, false,
       true},
      {"empty object", "{}", true, "", 0, 0, false, false},
      {"array top level", R"([{"ua":"x"}])", false, "", 0, 0, true, false},
      {"string top level", R"("ua")", false, "", 0, 0, true, false},
      {"invalid JSON", R"({"ua":"x",,})", false, "", 0, 0, true, false},
      {"trailing text", R"({"ua":"x"} tail)", false, "", 0, 0, true, false},
      {"invalid UTF-8", "{\"ua\":\"\xC3\x28\"}", false, "", 0, 0, true, false},
      {"empty file", "", false, "", 0, 0, true, false},
      {"nested too deep",
       "{\"ua\":\"x\",\"n\":" + std::string(200000, '[') + std::string(200000, ']') + "}", false,
       "", 0, 0, true, false},
      {"ua a parent folder", R"({"ua":"..","pageWidth":1})", true, "", 1, 0, false, false},
      {"ua a path", R"({"ua":"a/b"})", true, "", 0, 0, false, false},
      {"ua the folder itself", R"({"ua":"."})", true, "", 0, 0, false, false},
      {"ua holding a NUL", R"({"ua":"..\u0000x"})", true, "", 0, 0, false, false},
      {"ua with dots inside", R"({"ua":"T..2"})", true, "T..2", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    // A new config for each row keeps values from one text out of the next.
    util::HelperConfig config;
    EXPECT_EQ(util::ParseHelperConfig(c.text, &config), c.parsed) << c.label;
    EXPECT_EQ(config.ua, c.ua) << c.label;
    EXPECT_EQ(config.page_width, c.page_width) << c.label;
    EXPECT_EQ(config.page_height, c.page_height) << c.label;
    EXPECT_EQ(config.ignore_proxy, c.ignore_proxy) << c.label;
    EXPECT_EQ(config.debug, c.debug) << c.label;
  }
}

TEST(ConfigFilePath, HelperBundleOrApplicationFolder) {
  // A folder whose path contains Helper.app goes up four levels, any other goes up one. The match
  // is a case-sensitive substring, so Helper.apps counts and helper.app does not. From
  // /opt/Q.app/Contents/Frameworks/QUORVAT Helper.app/Contents/MacOS, four levels up is
  // /opt/Q.app/Contents, the same folder that one level up from /opt/Q.app/Contents/MacOS gives.
  struct Case {
    const char* exe_dir;
    const char* file;
  } cases[] = {
      {"/opt/Q.app/Contents/Frameworks/QUORVAT Helper.app/Contents/MacOS",
       "/opt/Q.app/Contents/Frameworks/QUORVAT Helper.app/Contents/MacOS/../../../../Resources/"
       "config.json"},
      {"/x/Helper.app", "/x/Helper.app/../../../../Resources/config.json"},
      {"/x/Helper.apps/y", "/x/Helper.apps/y/../../../../Resources/config.json"},
      {"/opt/Q.app/Contents/MacOS", "/opt/Q.app/Contents/MacOS/../Resources/config.json"},
      {"/x/helper.app/y", "/x/helper.app/y/../Resources/config.json"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(util::ConfigFilePath(c.exe_dir), c.file) << c.exe_dir;
}

TEST(ConfigFilePath, HelperModuleFindsTheBundlesResources) {
  // The returned path still contains its parent steps, so both sides are normalised before they
  // are compared.
  fs::path file = fs::path(util::ConfigFilePath(QUORVAT_HELPER_MACOS_DIR)).lexically_normal();
  EXPECT_EQ(file, fs::path(QUORVAT_APP_RESOURCES_DIR "/config.json").lexically_normal());
}

// Counts how often a file is opened, through inotify.
class OpenCounter {
 public:
  // Without IN_NONBLOCK the read in Count would wait for another event once the queue is empty,
  // and the loop would not end.
  explicit OpenCounter(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK)) {
    // The watch is placed on an existing file, so the file has to be written before the counter is
    // made.
    inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~OpenCounter() { close(fd_); }
  // Reading removes the events from the queue, so a second call reports just what came after the
  // first.
  int Count() {
    int opens = 0;
    alignas(struct inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof(buffer))) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<struct inotify_event*>(p);
        opens += (event->mask & IN_OPEN) ? 1 : 0;
        // Records vary in length: len bytes of name follow the fixed header, and both must be
        // skipped to reach the next record.
        p += sizeof(struct inotify_event) + event->len;
      }
    }
    return opens;
  }

 private:
  int fd_;
};

class LoadedConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir_.Path("data").c_str(), 1);
    util::SetConfigFileForTesting(dir_.Path("Resources/config.json"));
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  TempDir dir_;
};

TEST_F(LoadedConfigTest, EightThreadsLoadTheFileOnce) {
  WriteFile(dir_.Path("Resources/config.json"), kFullConfig);
  OpenCounter opens(dir_.Path("Resources/config.json"));
  // The load must still be ahead, otherwise the threads below would not compete for it.
  ASSERT_FALSE(util::g_initConfig);
  EXPECT_TRUE(util::g_ignoreProxy);

  std::atomic<bool> go{false};
  std::vector<std::string> uas(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below; each thread writes its own
    // element of uas, so no lock is needed.
    threads.emplace_back([&, i] {
      while (!go)
        std::this_thread::yield();
      // Odd threads ask for the ua and even ones for the mid, so two different getters race for
      // the same load.
      uas[i] = i % 2 ? util::getUa() : util::getMACAddr();
    });
  }
  go = true;
  for (std::thread& thread : threads)
    thread.join();

  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(uas[i], i % 2 ? "QuorvaUA" : "m-1") << "thread " << i;
  // The count is taken before the file is rewritten, since the rewrite opens it too.
  EXPECT_EQ(opens.Count(), 1);
  WriteFile(dir_.Path("Resources/config.json"), R"({"ua":"changed"})");
  EXPECT_EQ(util::getUa(), "QuorvaUA");
  EXPECT_EQ(util::getMACAddr(), "m-1");
  EXPECT_TRUE(util::g_initConfig);
  EXPECT_EQ(util::g_config, kFullConfig);
  EXPECT_FALSE(util::g_ignoreProxy);
  EXPECT_EQ(util::g_pageWidth, 1280);
  EXPECT_EQ(util::GetCachePath(), dir_.Path("data") + "/QuorvaUA/Partitions/quorva/");
}

TEST_F(LoadedConfigTest, NoFileKeepsStartingValues) {
  // The first getter triggers the load. A missing file still counts as loaded, so g_initConfig
  // turns true while the other values stay at their start.
  EXPECT_EQ(util::getUa(), "");
  EXPECT_TRUE(util::g_initConfig);
  EXPECT_TRUE(util::g_ignoreProxy);
  // With no mid in the configuration, the machine id of the system is returned.
  EXPECT_EQ(util::getMACAddr(), os::MachineId());

  std::string cache = util::GetCachePath();
  // An empty ua leaves two slashes in a row. The file system reads them as one, so the folder is
  // found under the plain path.
  EXPECT_EQ(cache, dir_.Path("data") + "//Partitions/quorva/");
  EXPECT_TRUE(fs::is_directory(dir_.Path("data/Partitions/quorva")));
}

TEST_F(LoadedConfigTest, DownloadFolderIsCreatedOnceAndStable) {
  WriteFile(dir_.Path("Resources/config.json"), R"({"ua":"U",})");
  std::string first = util::GetDownloadPath();
  EXPECT_EQ(first, dir_.Path("data") + "/U/Partitions/quorva/download/");
  EXPECT_TRUE(fs::is_directory(first));
  WriteFile(first + "kept.bin", "kept");
  EXPECT_EQ(util::GetDownloadPath(), first);
  EXPECT_TRUE(Exists(first + "kept.bin"));
  // False here means that nothing had to be created, not that the folder is unusable.
  EXPECT_FALSE(util::CreateMultiDirectory(first));
}

// True is returned when a folder was made, even if part of the path existed: for a/b/d/ just d is
// new. An existing folder, a file in the way and an empty path all give false, so callers cannot
// tell these apart by the result.
TEST(CreateMultiDirectory, CreatesOnlyWhatIsMissing) {
  TempDir dir;
  WriteFile(dir.Path("file"), "x");
  EXPECT_TRUE(util::CreateMultiDirectory(dir.Path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(dir.Path("a/b/c")));
  EXPECT_TRUE(util::CreateMultiDirectory(dir.Path("a/b/d/")));
  EXPECT_TRUE(fs::is_directory(dir.Path("a/b/d")));
  EXPECT_FALSE(util::CreateMultiDirectory(dir.Path("a/b/c")));
  EXPECT_FALSE(util::CreateMultiDirectory(dir.Path("file")));
  EXPECT_FALSE(util::CreateMultiDirectory(dir.Path("file/sub")));
  EXPECT_FALSE(util::CreateMultiDirectory(""));
}

}  // namespace
