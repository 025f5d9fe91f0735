/*
 * Checks how CPublicConfig turns a JSON file into its identity values. Each case puts its text
 * into a file in a fresh temporary folder, builds a config from that path and compares the getters
 * with an expected Identity. There are two outcomes to tell apart: a file that does not yield a
 * JSON object leaves the built-in values, while an object replaces all of them, so a key that it
 * lacks or mistypes reads as empty or false.
 */
#include "client/log_config/public_config.h"

#include <optional>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

struct Identity {
  bool chinese;
  const char* main_wnd_name;
  const char* app_name;
  const char* app_guid;
  const char* ua;
  const char* sc_app_name;
  const char* sc_business;
};

constexpr Identity kDefaults = {false,
                                "QUORVA TEACHER CLIENT",
                                "pc_teacher_client",
                                "{7A1D0E55-3C2B-4F81-9D6E-2B45C0A9E713}",
                                "QUORVATEACHER",
                                "pc_app_t",
                                "1v1teacher"};
// What an object without one usable key gives: empty texts, not kDefaults, so a partial file is
// not mixed with the built-in identity.
constexpr Identity kEmptyEnglish = {false, "", "", "", "", "", ""};

void ExpectIdentity(const CPublicConfig& config, const Identity& want, const char* label) {
  EXPECT_EQ(config.getChinese(), want.chinese) << label;
  EXPECT_EQ(config.getMainWndName(), want.main_wnd_name) << label;
  EXPECT_EQ(config.getAppName(), want.app_name) << label;
  EXPECT_EQ(config.getAppGuid(), want.app_guid) << label;
  EXPECT_EQ(config.getUA(), want.ua) << label;
  EXPECT_EQ(config.getSCAppName(), want.sc_app_name) << label;
  EXPECT_EQ(config.getSCBusiness(), want.sc_business) << label;
}

TEST(PublicConfig, DefaultsUntilTheFileIsAnObjectThenEveryKeyFromIt) {
  struct Case {
    const char* label;
    // nullopt leaves the path without a file, while "" creates a file of zero bytes.
    std::optional<std::string> file;
    Identity want;
  } cases[] = {
      {"no file", std::nullopt, kDefaults},
      {"empty", "", kDefaults},
      {"not JSON", "{\"Chinese\": true", kDefaults},
      {"array", "[{\"Chinese\": true}]", kDefaults},
      {"only Chinese", R"({"Chinese": true})", {true, "", "", "", "", "", ""}},
      {"Chinese as a string", R"({"Chinese": "true"})", kEmptyEnglish},
      {"mistyped and null", R"({"mainWndName": 5, "ua": null, "appName": ["x"]})", kEmptyEnglish},
      {"all keys and an extra one",
       R"({"Chinese": true, "mainWndName": "W", "appName": "A", "appGuid": "G", "ua": "U",
           "scAppName": "S", "scBusiness": "B", "other": 1})",
       {true, "W", "A", "G", "U", "S", "B"}},
      // "ua" names the data folder whose cache is deleted at start.
      {"ua leaving its folder", R"({"ua": "../../x"})", kEmptyEnglish},
      {"ua of two folders", R"({"ua": "a/b"})", kEmptyEnglish},
      {"ua naming the parent", R"({"ua": ".."})", kEmptyEnglish},
      {"ua cut at a NUL", R"({"ua": "U\u0000/.."})", kEmptyEnglish},
      {"ua with spaces and dots",
       R"({"ua": "My App.v2"})",
       {false, "", "", "", "My App.v2", "", ""}},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    const std::string path = dir.Path("public_config.json");
    if (c.file)
      test_support::WriteFile(path, *c.file);
    ExpectIdentity(CPublicConfig(QString::fromStdString(path)), c.want, c.label);
  }
}

// Ties the shipped file to the compiled-in values: a text changed in one place has to change in
// the other, or clients with and without the file would differ.
TEST(PublicConfig, ShippedFileHoldsTheBuiltInIdentity) {
  ExpectIdentity(CPublicConfig(SHIPPED_PUBLIC_CONFIG), kDefaults, "shipped");
}

}  // namespace
