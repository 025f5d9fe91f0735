/*
 * Checks two conversions directly, without going through a `Vintrel` call: page values into core
 * ids, and a vendor and folder into the JSON given to the library. The first needs a running page,
 * because its inputs are script values evaluated there. The second compares the text exactly and
 * then parses it, so both the spelling and the meaning are fixed.
 */
#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "include/cef_parser.h"
#include "src/common/v8handler/v8handler_media_values.h"
#include "src/common/v8handler/v8handler_state.h"
#include "tests/media_page/media_page_fixture.h"

namespace media_page_test {
namespace {

TEST_F(MediaPageTest, CoreIdsOfPageValues) {
  StartPage();
  char start[64];
  // Makes the recorded start known to the script, so the cases can name times relative to it.
  std::snprintf(start, sizeof(start), "var start = %.3f;", time_stamp);
  host_->Eval(main_, start);
  // An int is the id itself; any other number is taken as a time, and its whole milliseconds since
  // the start become the id. So start + 1500.9 gives 1500, and start - 1 gives 0. The difference
  // 4294967303 is 2^32 + 7, whose low 32 bits are 7. Values that are not numbers give 0, even the
  // text '5'.
  const struct {
    const char* value;
    int id;
  } cases[] = {
      {"0", 0},
      {"5", 5},
      {"-3", -3},
      {"-0", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2.5", 0},
      {"2147483648", 0},  // not an int: a time long before the start
      {"start + 1500", 1500},
      {"start + 1500.9", 1500},
      {"start + 0.5", 0},
      {"start", 0},
      {"start - 1", 0},
      {"start + 2147483647", INT_MAX},
      // Beyond the int range the id keeps the low 32 bits.
      {"start + 2147483648", INT_MIN},
      {"start + 4294967296 + 7", 7},
      {"1e300", 0},  // a multiple of 2^32
      {"-1e300", 0},
      {"NaN", 0},
      {"Infinity", 0},
      {"-Infinity", 0},
      {"'5'", 0},
      {"true", 0},
      {"null", 0},
      {"undefined", 0},
      {"[7]", 0},
      {"({})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CefRefPtr<CefV8Value> value = host_->Eval(main_, c.value);
    // Tells a script that failed to evaluate from a value that gives 0; the null pointer has its
    // own check after the loop.
    ASSERT_TRUE(value);
    EXPECT_EQ(c.id, getCoreId(value));
  }
  EXPECT_EQ(0, getCoreId(nullptr));
}

TEST(FaceConfigTextTest, EscapesBothTextsIntoValidJson) {
  const struct {
    const char* vendor;
    const char* folder;
    const char* text;
  } cases[] = {
      {"vendorA", "/d/download/stickers/",
       R"({"vendor": "vendorA", "sticker_cache_path":"/d/download/stickers/"})"},
      {"", "", R"({"vendor": "", "sticker_cache_path":""})"},
      {R"(ven"dor\)", R"(/a "b"\c/)",
       R"({"vendor": "ven\"dor\\", "sticker_cache_path":"/a \"b\"\\c/"})"},
      {"a\nb\t\x01", "/x/", R"({"vendor": "a\nb\t\u0001", "sticker_cache_path":"/x/"})"},
      {"面部</v>", "/données/", R"({"vendor": "面部</v>", "sticker_cache_path":"/données/"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendor);
    const std::string text = FaceConfigText(c.vendor, c.folder);
    EXPECT_EQ(c.text, text);
    // Reading the text back must return both inputs unchanged, which an escape that is valid but
    // wrong would not do.
    CefRefPtr<CefValue> parsed = CefParseJSON(text, JSON_PARSER_RFC);
    ASSERT_TRUE(parsed && parsed->GetType() == VTYPE_DICTIONARY);
    EXPECT_EQ(c.vendor, parsed->GetDictionary()->GetString("vendor").ToString());
    EXPECT_EQ(c.folder, parsed->GetDictionary()->GetString("sticker_cache_path").ToString());
  }
}

}  // namespace
}  // namespace media_page_test
