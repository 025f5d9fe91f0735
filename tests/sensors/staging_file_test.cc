#include "platform/sensors/staging_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sensors_analytics::UndeliveredEvents;

TEST(StagingFileTest, UndeliveredEventsOfAFile) {
  const std::string a = R"({"event":"a"})";
  const std::string b = R"({"event":"b"})";
  auto header = [](size_t offset) {
    std::string digits = std::to_string(offset);
    return "# sent " + std::string(16 - digits.size(), '0') + digits + "\n";
  };
  const size_t start = header(0).size();
  const std::string chinese = "{\"event\":\"\xE6\x88\xAA\xE5\x9B\xBE\"}";
  std::string deep_object;
  for (int i = 0; i < 100000; ++i)
    deep_object += "{\"a\":";
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> events;
  } cases[] = {
      {"empty", "", {}},
      {"all undelivered", header(start) + a + "\n" + b + "\n", {a, b}},
      {"first delivered", header(start + a.size() + 1) + a + "\n" + b + "\n", {b}},
      {"all delivered, file not yet cut", header(start + 2 * (a.size() + 1)) + a + "\n", {}},
      {"offset inside a line", header(start + 3) + a + "\n" + b + "\n", {b}},
      {"offset below the header", header(2) + a + "\n", {a}},
      {"no header", a + "\n" + b + "\n", {a, b}},
      {"torn last line", header(start) + a + "\n" + R"({"event":"c)", {a}},
      {"line that is no event", header(start) + "not json\n[1]\n" + b + "\n", {b}},
      {"deep line", header(start) + std::string(200000, '[') + "\n" + b + "\n", {b}},
      {"deep object", header(start) + deep_object + "\n" + b + "\n", {b}},
      {"NUL and trailing bytes",
       header(start) + a + std::string("\0junk", 5) + "\n" + b + "\n",
       {b}},
      {"invalid UTF-8", header(start) + "{\"event\":\"\xC3(\"}" + "\n" + b + "\n", {b}},
      {"byte-order mark", header(start) + "\xEF\xBB\xBF" + a + "\n" + b + "\n", {b}},
      {"byte-order mark after the event", header(start) + a + "\xEF\xBB\xBF\n" + b + "\n", {b}},
      {"text that is not Latin", header(start) + chinese + "\n", {chinese}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UndeliveredEvents(c.content), c.events) << c.name;
}

}  // namespace
