/*
 * Checks the basic services the CEF headers offer to the rest of the program: reference counting,
 * strings, command lines, crash keys and file helpers. Each test stands alone and calls the public
 * functions directly, with no host or browser running. Much of it concerns edge cases callers rely
 * on, such as empty values, missing files and invalid text. Crash keys are global to the process,
 * while the file test works inside a temporary folder.
 */
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_command_line.h"
#include "include/cef_crash_util.h"
#include "include/cef_file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// Adds one to the caller's counter when destroyed, so a double delete shows as 2 and a leak as 0.
// The counter must outlive the object.
class Counted : public CefBaseRefCounted {
 public:
  explicit Counted(int* deleted) : deleted_(deleted) {}
  ~Counted() override { ++*deleted_; }

 private:
  int* deleted_;
  IMPLEMENT_REFCOUNTING(Counted);
};

TEST(RefCounting, LastReferenceDeletesOnceAcrossThreads) {
  int deleted = 0;
  {
    CefRefPtr<Counted> ref = new Counted(&deleted);
    EXPECT_TRUE(ref->HasOneRef());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // Capturing by value gives each thread a reference of its own besides the 10000 it takes and
      // drops. With four threads at once, a count that wasn't atomic would soon be wrong.
      threads.emplace_back([ref] {
        for (int i = 0; i < 10000; ++i) {
          CefRefPtr<Counted> copy = ref;
        }
      });
    }
    for (auto& thread : threads)
      thread.join();
    // The threads' references are gone once they are joined, so the count must be back at one.
    EXPECT_TRUE(ref->HasOneRef());
    // Converting to the base type shares the same count and adds to it.
    CefRefPtr<CefBaseRefCounted> base = ref;
    EXPECT_FALSE(ref->HasOneRef());
  }
  // Checked outside the block, after both references have been released.
  EXPECT_EQ(1, deleted);
}

TEST(CefStringTest, ConvertsAndOrdersLikeUtf16) {
  // One, two and four bytes in UTF-8, seven in all; in UTF-16 the last character takes two units,
  // which makes four.
  const CefString s(u"h\u00e9\U0001F600");
  EXPECT_EQ("h\xC3\xA9\xF0\x9F\x98\x80", s.ToString());
  EXPECT_EQ(u"h\u00e9\U0001F600", s.ToString16());
  EXPECT_EQ(L"h\u00e9\U0001F600", s.ToWString());
  EXPECT_EQ(CefString(L"x"), CefString("x"));
  // U+FF61 sorts after U+1F600 in UTF-16 (0xFF61 > 0xD83D), unlike UTF-8.
  EXPECT_LT(CefString("\xF0\x9F\x98\x80"), CefString("\xEF\xBD\xA1"));
  EXPECT_LT(CefString("a"), CefString("b"));
  EXPECT_TRUE(CefString("abc") == std::string("abc"));
  std::string plain = CefString("conv");
  EXPECT_EQ("conv", plain);
  // A byte that isn't valid UTF-8 turns into the replacement character; it is neither dropped nor
  // an error.
  EXPECT_EQ(u"\uFFFD", CefString("\xff").ToString16());
}

TEST(CommandLine, ParsesSwitchesAndArguments) {
  const char* argv[] = {"/opt/helper", "--type=renderer", "--flag", "-single=1",
                        "positional",  "--empty=",        "--",     "--not-a-switch"};
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  // Exactly the eight entries above; the array has no null at its end, so the count alone sets the
  // limit.
  cl->InitFromArgv(8, argv);
  EXPECT_EQ("/opt/helper", cl->GetProgram().ToString());
  EXPECT_TRUE(cl->HasSwitch("type"));
  EXPECT_EQ("renderer", cl->GetSwitchValue("type").ToString());
  EXPECT_TRUE(cl->HasSwitch("flag"));
  // A switch without a value, one with an empty value and a missing one all read as "". Only
  // HasSwitch tells them apart.
  EXPECT_EQ("", cl->GetSwitchValue("flag").ToString());
  EXPECT_EQ("1", cl->GetSwitchValue("single").ToString());
  EXPECT_TRUE(cl->HasSwitch("empty"));
  EXPECT_FALSE(cl->HasSwitch("missing"));
  EXPECT_EQ("", cl->GetSwitchValue("missing").ToString());
  CefCommandLine::ArgumentList args;
  cl->GetArguments(args);
  // The bare "--" ends the switches and is not an argument itself; what follows it is one, even
  // with leading dashes.
  ASSERT_EQ(2u, args.size());
  EXPECT_EQ("positional", args[0].ToString());
  EXPECT_EQ("--not-a-switch", args[1].ToString());

  CefRefPtr<CefCommandLine> copy = cl->Copy();
  copy->AppendSwitchWithValue("lang", "en");
  // The copy is independent, so the new switch must not show up in the original.
  EXPECT_FALSE(cl->HasSwitch("lang"));
  EXPECT_NE(std::string::npos, copy->GetCommandLineString().ToString().find("--lang=en"));

  CefRefPtr<CefCommandLine> empty = CefCommandLine::CreateCommandLine();
  empty->InitFromArgv(0, nullptr);
  EXPECT_FALSE(empty->HasSwitches());
}

TEST(CrashKeys, SetReplaceAndClear) {
  CefSetCrashKeyValue("machineId", "aa:bb");
  CefSetCrashKeyValue("machineId", "cc:dd");
  CefSetCrashKeyValue("other", "1");
  auto keys = CefGetCrashKeyValues();
  EXPECT_EQ("cc:dd", keys["machineId"]);
  // Setting an empty value removes the key.
  CefSetCrashKeyValue("other", "");
  EXPECT_EQ(0u, CefGetCrashKeyValues().count("other"));
}

TEST(FileUtil, CreatesChecksAndDeletes) {
  test_support::TempDir dir;
  const std::string nested = dir.Path("a/b/c");
  EXPECT_FALSE(CefDirectoryExists(nested));
  EXPECT_TRUE(CefCreateDirectory(nested));
  EXPECT_TRUE(CefCreateDirectory(nested));  // already there
  EXPECT_TRUE(CefDirectoryExists(nested));
  test_support::WriteFile(dir.Path("a/b/c/f.txt"), "x");
  EXPECT_FALSE(CefDirectoryExists(dir.Path("a/b/c/f.txt")));
  // A folder can't be made below a plain file.
  EXPECT_FALSE(CefCreateDirectory(dir.Path("a/b/c/f.txt/sub")));

  // Without the recursive flag a folder with contents is refused and left as it was.
  EXPECT_FALSE(CefDeleteFile(dir.Path("a"), false));  // not empty
  EXPECT_TRUE(CefDirectoryExists(dir.Path("a")));
  EXPECT_TRUE(CefDeleteFile(dir.Path("a/b/c/f.txt"), false));
  EXPECT_TRUE(CefDeleteFile(dir.Path("a"), true));
  EXPECT_FALSE(CefDirectoryExists(dir.Path("a")));
  // Deleting something that doesn't exist counts as success, so callers needn't check first.
  EXPECT_TRUE(CefDeleteFile(dir.Path("never"), false));
  EXPECT_FALSE(CefCreateDirectory(""));
}

}  // namespace
