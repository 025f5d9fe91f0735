#include <chrono>
#include <string>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "src/common/v8handler/external_opener.h"
#include "tests/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 3000; ++i) {
    if (test_support::Exists(path))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// An opener that notes whether another one was running when it started,
// waits for the file "go" (at most 5 s), then records whether it came,
// whether it ran alone, its argument count and its first argument, one call
// per file "call.<n>".
std::string WriteOpener(const test_support::TempDir& temp) {
  const std::string path = temp.Path("opener");
  test_support::WriteFile(
      path,
      "#!/bin/sh\n"
      "dir='" +
          temp.path() +
          "'\n"
          "if mkdir \"$dir/running\" 2>/dev/null; then o=alone; else o=overlap; fi\n"
          "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n"
          "if [ -f \"$dir/go\" ]; then w=go; else w=timeout; fi\n"
          "n=$(ls \"$dir\" | grep -c '^call\\.')\n"
          "printf '%s\\n%s\\n%s\\n%s' \"$w\" \"$o\" \"$#\" \"$1\" > \"$dir/tmp.$$\"\n"
          "mv \"$dir/tmp.$$\" \"$dir/call.$n\"\n"
          "rmdir \"$dir/running\"\n");
  chmod(path.c_str(), 0700);
  return path;
}

TEST_F(RendererTest, OpenExternalHandsTheWholeTextAsOneArgumentWithoutWaiting) {
  Start();
  client::SetExternalOpener(WriteOpener(temp_));
  const std::string text = "https://x.test/a b?c=$(touch pwned)&d=`id`;e|f \"g\" 'h' *";
  // A text that the opener would read as an option is refused.
  EXPECT_EQ("undefined", Run("return ZaVozodu.openExternal('--help');"));
  // The opener is still waiting for "go" when the page gets its answer.
  EXPECT_EQ(
      "undefined",
      Run("return ZaVozodu.openExternal(" +
          std::string("'https://x.test/a b?c=$(touch pwned)&d=`id`;e|f \"g\" \\'h\\' *'") + ");"));
  test_support::WriteFile(temp_.Path("go"), "");
  ASSERT_TRUE(WaitForFile(temp_.Path("call.0")));
  EXPECT_EQ("go\nalone\n1\n" + text, test_support::ReadFile(temp_.Path("call.0")));
  // The refused text started no opener: only the one call was made.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(test_support::Exists(temp_.Path("call.1")));
}

TEST_F(RendererTest, OpenExternalRunsOneOpenerAtATimeInCallOrder) {
  Start();
  client::SetExternalOpener(WriteOpener(temp_));
  constexpr int kCalls = 5;
  for (int i = 0; i < kCalls; ++i) {
    EXPECT_EQ("undefined",
              Run("return ZaVozodu.openExternal('https://x.test/" + std::to_string(i) + "');"));
  }
  EXPECT_FALSE(test_support::Exists(temp_.Path("call.0")));
  test_support::WriteFile(temp_.Path("go"), "");
  ASSERT_TRUE(WaitForFile(temp_.Path("call." + std::to_string(kCalls - 1))));
  for (int i = 0; i < kCalls; ++i) {
    EXPECT_EQ("go\nalone\n1\nhttps://x.test/" + std::to_string(i),
              test_support::ReadFile(temp_.Path("call." + std::to_string(i))));
  }
}

}  // namespace
}  // namespace renderer_test
