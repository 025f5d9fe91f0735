/*
 * Checks the JSON parser and writer behind the CEF functions: which texts are accepted, which
 * value types they become and what is written back. The parser has a strict mode and one that
 * allows trailing commas, and both are run over the same table. Limits matter as much as syntax,
 * because deep nesting and huge numbers must end in an error message and not in a crash or a value
 * that can't be written. Several tests feed the writer's output back or compare it with the input.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "include/cef_parser.h"

namespace {

// The spelling decides the type: a number without fraction or exponent that fits 32 bits is an
// int, anything else a double. So 2147483647 is an int, 2147483648 is a double, and 1.0 is a
// double although its value is whole.
TEST(ParseJson, TypesNumbersByLiteral) {
  struct {
    const char* json;
    CefValueType type;
    double value;
  } cases[] = {
      {"0", VTYPE_INT, 0},
      {"-1", VTYPE_INT, -1},
      {"2147483647", VTYPE_INT, 2147483647.0},
      {"-2147483648", VTYPE_INT, -2147483648.0},
      {"2147483648", VTYPE_DOUBLE, 2147483648.0},
      {"-2147483649", VTYPE_DOUBLE, -2147483649.0},
      {"1.0", VTYPE_DOUBLE, 1},
      {"1e2", VTYPE_DOUBLE, 100},
      {"2.5", VTYPE_DOUBLE, 2.5},
      {"18446744073709551616", VTYPE_DOUBLE, 18446744073709551616.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    CefRefPtr<CefValue> v = CefParseJSON(c.json, JSON_PARSER_RFC);
    ASSERT_TRUE(v);
    EXPECT_EQ(c.type, v->GetType());
    // GetDouble is used for both types, so an int must convert when read this way.
    EXPECT_DOUBLE_EQ(c.value, v->GetDouble());
  }
}

TEST(ParseJson, BuildsNestedValues) {
  CefRefPtr<CefValue> v = CefParseJSON(
      R"({"name":"h\u00e9", "list":[1, true, null, {"x": "y"}], "empty": {}})", JSON_PARSER_RFC);
  ASSERT_TRUE(v);
  CefRefPtr<CefDictionaryValue> dict = v->GetDictionary();
  ASSERT_TRUE(dict);
  EXPECT_EQ("h\xC3\xA9", dict->GetString("name").ToString());
  CefRefPtr<CefListValue> list = dict->GetList("list");
  ASSERT_EQ(4u, list->GetSize());
  EXPECT_EQ(1, list->GetInt(0));
  EXPECT_TRUE(list->GetBool(1));
  // A null keeps its place in the list, which is why the size above is four.
  EXPECT_EQ(VTYPE_NULL, list->GetType(2));
  EXPECT_EQ("y", list->GetDictionary(3)->GetString("x").ToString());
  EXPECT_EQ(0u, dict->GetDictionary("empty")->GetSize());
  // A bare string is accepted at the top level, without an object or array around it.
  EXPECT_EQ(VTYPE_STRING, CefParseJSON("\"top\"", JSON_PARSER_RFC)->GetType());
}

// The lenient mode forgives one comma after a last element, at any depth. A comma with no element
// before it, as in "[,]" or "[1,,2]", is refused in both modes, and so are comments, single quotes
// and NaN.
TEST(ParseJson, ModesDifferOnlyInTrailingCommas) {
  struct {
    const char* json;
    bool rfc_ok;
    bool trailing_ok;
  } cases[] = {
      {"[1, 2,]", false, true},
      {R"({"a": 1,})", false, true},
      {R"({"a": [1,], "b": {"c": 2,},})", false, true},
      {"[1, 2]", true, true},
      {"[1,,2]", false, false},
      {"[,]", false, false},
      {"", false, false},
      {"{", false, false},
      {"[1] x", false, false},
      {"{'a': 1}", false, false},
      {"[NaN]", false, false},
      {"// c\n1", false, false},
      {"\"\xff\"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(c.rfc_ok, CefParseJSON(c.json, JSON_PARSER_RFC) != nullptr);
    EXPECT_EQ(c.trailing_ok, CefParseJSON(c.json, JSON_PARSER_ALLOW_TRAILING_COMMAS) != nullptr);
  }
  CefString error;
  EXPECT_FALSE(CefParseJSONAndReturnError("[1,]", JSON_PARSER_RFC, error));
  EXPECT_FALSE(error.empty());
}

TEST(ParseJson, RefusesExcessiveNestingWithoutCrashing) {
  // The brackets are balanced, so depth is the only reason to refuse this text. The limit lies
  // somewhere above the 150 levels accepted below.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  CefString error;
  EXPECT_FALSE(CefParseJSONAndReturnError(deep, JSON_PARSER_RFC, error));
  EXPECT_NE(std::string::npos, error.ToString().find("deep"));
  const std::string ok = std::string(150, '[') + std::string(150, ']');
  EXPECT_TRUE(CefParseJSON(ok, JSON_PARSER_RFC));
}

// Every parsed text is one the writer can write and the parser read back.
TEST(ParseJson, LoneSurrogatesReadAsReplacementAndHugeNumbersAreRefused) {
  const struct {
    const char* json;
    const char* written;  // nullptr: refused
  } kCases[] = {
      {R"(["\udc00"])", "[\"\xEF\xBF\xBD\"]"},
      {R"(["a\ud800b"])",
       "[\"a\xEF\xBF\xBD"
       "b\"]"},
      {R"(["\ud800\u0041"])",
       "[\"\xEF\xBF\xBD"
       "A\"]"},
      {R"(["\udfff\ud800"])", "[\"\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
      {R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
      {R"(["\\udc00"])", R"(["\\udc00"])"},
      {R"({"\udc00":"\"\udc00"})", "{\"\xEF\xBF\xBD\":\"\\\"\xEF\xBF\xBD\"}"},
      {"[5e308]", nullptr},
      {"[-5e308]", nullptr},
      {"[1e400]", nullptr},
      {"[1.7976931348623157e308]", "[1.7976931348623157e308]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    CefString error;
    CefRefPtr<CefValue> value = CefParseJSONAndReturnError(c.json, JSON_PARSER_RFC, error);
    // 5e308 is above the largest double, about 1.8e308. It is refused, since as infinity it could
    // not be written back.
    if (!c.written) {
      EXPECT_FALSE(value);
      EXPECT_NE(std::string::npos, error.ToString().find("too big")) << error.ToString();
      continue;
    }
    ASSERT_TRUE(value) << error.ToString();
    const std::string written = CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
    EXPECT_EQ(c.written, written);
    // What the writer produced must itself be strict JSON.
    EXPECT_TRUE(CefParseJSON(written, JSON_PARSER_RFC));
  }
}

TEST(WriteJson, RoundTripsAndKeepsDoubles) {
  const char* json = R"({"a":[1,2.5,"x\"y",true,null],"b":{},"c":1.0})";
  CefRefPtr<CefValue> v = CefParseJSON(json, JSON_PARSER_RFC);
  ASSERT_TRUE(v);
  // By default a whole double keeps its ".0", so 1.0 is a double again when read back. The option
  // below drops that and writes 1; 2.5 is the same either way.
  EXPECT_EQ(json, CefWriteJSON(v, JSON_WRITER_DEFAULT).ToString());
  EXPECT_EQ(R"({"a":[1,2.5,"x\"y",true,null],"b":{},"c":1})",
            CefWriteJSON(v, JSON_WRITER_OMIT_DOUBLE_TYPE_PRESERVATION).ToString());
  CefRefPtr<CefValue> nan = CefValue::Create();
  nan->SetDouble(std::numeric_limits<double>::quiet_NaN());
  // JSON has no way to write NaN, so the result is empty text.
  EXPECT_EQ("", CefWriteJSON(nan, JSON_WRITER_DEFAULT).ToString());
}

}  // namespace
