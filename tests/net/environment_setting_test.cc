#include "platform/net/environment_setting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/scoped_env.h"

namespace {

using test_support::ScopedEnv;

constexpr uint64_t kMaxCount = std::numeric_limits<uint64_t>::max();

TEST(EnvironmentSettingTest, OnlyDigitsInRangeAreANumber) {
  const struct {
    std::string text;
    uint64_t max;
    bool parsed;
    uint64_t number;
  } cases[] = {
      {"7", 100, true, 7},
      {"0042", 100, true, 42},
      {"100", 100, true, 100},
      {"101", 100, false, 0},
      {"18446744073709551615", kMaxCount, true, kMaxCount},
      {"18446744073709551616", kMaxCount, false, 0},
      {"99999999999999999999999", kMaxCount, false, 0},
      {"9223372036854775807", LONG_MAX, true, LONG_MAX},
      {"9223372036854775808", LONG_MAX, false, 0},
      {"0", 100, false, 0},
      {"000", 100, false, 0},
      {"", 100, false, 0},
      {" 7", 100, false, 0},
      {"7 ", 100, false, 0},
      {"+8", 100, false, 0},
      {"-1", 100, false, 0},
      {" -1", kMaxCount, false, 0},
      {"1e3", 10000, false, 0},
      {"0x10", 100, false, 0},
      {"1.5", 100, false, 0},
  };
  for (const auto& c : cases) {
    uint64_t number = 12345;
    EXPECT_EQ(net::ParsePositive(c.text, c.max, &number), c.parsed) << '"' << c.text << '"';
    EXPECT_EQ(number, c.parsed ? c.number : 12345) << '"' << c.text << '"';
  }
}

TEST(EnvironmentSettingTest, AnythingButAStrictNumberGivesTheDefault) {
  const char kName[] = "QUORVAT_TEST_SETTING";
  const struct {
    const char* value;  // null: unset
    long setting;
    uint64_t count;
  } cases[] = {
      {nullptr, 5, 5},
      {"", 5, 5},
      {"9", 9, 9},
      {" -1", 5, 5},
      {" 7", 5, 5},
      {"+8", 5, 5},
      {"-3", 5, 5},
      {"99999999999999999999", 5, 5},
      {"9223372036854775808", 5, 9223372036854775808u},
  };
  for (const auto& c : cases) {
    ScopedEnv env(kName, c.value);
    const std::string label = c.value ? c.value : "(unset)";
    EXPECT_EQ(net::PositiveSetting(kName, 5), c.setting) << label;
    EXPECT_EQ(net::PositiveCountSetting(kName, 5), c.count) << label;
  }
}

}  // namespace
