/*
 * Checks the lines that util::log and util::error hand to the global webhost::callback. The
 * fixture points that global at an in-memory sink before each test and clears it afterwards. A
 * test logs, then reads the sink back and compares whole lines, including the "brdg " prefix.
 */
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/webhost/interface_callback.h"
#include "src/common/util/util.h"

namespace {

class RecordingSink : public webhost::IInterfaceCallback {
 public:
  void reportQos(const char* event, const char* msg) override {}
  void writeLog(const char* text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(text);
  }
  // Returns a copy made under the lock, so the caller can read it while writeLog goes on
  // appending.
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { webhost::callback = &sink_; }
  // The sink is a member of the fixture and dies with it, so the global must not keep pointing at
  // it.
  void TearDown() override { webhost::callback = nullptr; }
  RecordingSink sink_;
};

TEST_F(LogTest, LongTextIsCutTo1022Characters) {
  std::string text(2000, 'x');
  util::log("%s", text.c_str());
  std::vector<std::string> lines = sink_.lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_EQ(line.size(), 1022u);
  EXPECT_EQ(line.substr(0, 5), "brdg ");
  // The prefix counts towards the limit: 5 characters of "brdg " plus 1017 of the text make 1022.
  EXPECT_EQ(line.substr(5), text.substr(0, 1017));
}

TEST_F(LogTest, ErrorWritesTheSameLineAsLog) {
  util::log("Function does not exist. %s %d", "openX", 42);
  util::error("Function does not exist. %s %d", "openX", 42);
  std::vector<std::string> lines = sink_.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "brdg Function does not exist. openX 42");
  EXPECT_EQ(lines[1], lines[0]);
}

TEST_F(LogTest, PageTextPassesThroughVerbatim) {
  // The percent signs arrive as an argument, not as the format, so they must come out unexpanded.
  util::log("%s", "100% done %s %n");
  // Empty text still yields a line, holding just the prefix.
  util::log("%s", "");
  std::vector<std::string> lines = sink_.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "brdg 100% done %s %n");
  EXPECT_EQ(lines[1], "brdg ");
}

TEST_F(LogTest, WithoutSinkLinesAreDropped) {
  util::log("%s", "before");
  webhost::callback = nullptr;
  util::log("%s", "nowhere");
  util::error("%d", 1);
  // The same sink comes back to show that the two lines logged in between were lost, not queued.
  webhost::callback = &sink_;
  util::log("%s", "after");
  EXPECT_EQ(sink_.lines(), (std::vector<std::string>{"brdg before", "brdg after"}));
}

}  // namespace
