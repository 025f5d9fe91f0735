#include "platform/json/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Alternates objects and arrays, starting with an object: Nested(3) is {"k":[{"k":1}]}. The
// closing loop runs backwards so that brackets match.
std::string Nested(size_t depth, const char* inner = "1") {
  std::string text;
  for (size_t i = 0; i < depth; ++i)
    text += i % 2 ? "[" : "{\"k\":";
  text += inner;
  for (size_t i = depth; i-- > 0;)
    text += i % 2 ? "]" : "}";
  return text;
}

TEST(BoundedJson, NestingUpToTheLimitParsesDeeperIsRefused) {
  const struct {
    const char* label;
    std::string text;
    bool parsed;
  } cases[] = {
      {"at the limit", Nested(bounded_json::kMaxDepth), true},
      {"one past the limit", Nested(bounded_json::kMaxDepth + 1), false},
      {"deep enough to overflow a recursive parser", Nested(200000), false},
      {"unclosed", std::string(300, '['), false},
      {"invalid", "{\"a\":}", false},
      {"scalar", "7", true},
      {"after a byte-order mark", "\xEF\xBB\xBF{\"k\":[1]}", true},
      {"a byte-order mark alone", "\xEF\xBB\xBF", false},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", false},
      {"a byte-order mark after a space", " \xEF\xBB\xBF{}", false},
  };
  for (const auto& c : cases) {
    rapidjson::Document document;
    EXPECT_EQ(bounded_json::Parse(&document, c.text), c.parsed) << c.label;
    if (!c.parsed) {
      EXPECT_TRUE(document.IsNull()) << c.label;
    }
  }
}

TEST(BoundedJson, FlagsAndValuesPassThrough) {
  rapidjson::Document document;
  ASSERT_TRUE(bounded_json::Parse<rapidjson::kParseTrailingCommasFlag>(
      &document, R"({"a":[1,2.5,"x",true,null,],"b":-3,})"));
  EXPECT_EQ(document["a"].Size(), 5u);
  EXPECT_EQ(document["a"][1].GetDouble(), 2.5);
  EXPECT_STREQ(document["a"][2].GetString(), "x");
  EXPECT_EQ(document["b"].GetInt(), -3);
  EXPECT_FALSE(bounded_json::Parse(&document, R"({"a":1,})")) << "no trailing commas by default";
  // The byte C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so validation has
  // to refuse it.
  EXPECT_FALSE(
      bounded_json::Parse<rapidjson::kParseValidateEncodingFlag>(&document, "\"\xC3\x28\""));
}

}  // namespace
