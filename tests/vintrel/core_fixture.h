#ifndef TESTS_VINTREL_CORE_FIXTURE_H_
#define TESTS_VINTREL_CORE_FIXTURE_H_

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/vintrel/library.h"
#include "tests/vintrel/recorder.h"

namespace vintrel_test {

// A test run against one variant, given by its library type.
class CoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    library_ = Library::Open(GetParam());
    ASSERT_NE(library_.handle, nullptr);
    Recorder::Get().Clear();
  }

  void TearDown() override {
    if (library_.destroyAll)
      library_.destroyAll();
    Recorder::Get().Clear();
  }

  // A core with every callback recorded, initialised, optionally in a room.
  void StartCore(int core, bool in_room) {
    RegisterAll(library_, core);
    ASSERT_EQ(library_.initCore(core, 1, S("{}")), VINTREL_OK);
    if (in_room) {
      ASSERT_EQ(library_.startRoom(core, S("room")), VINTREL_OK);
    }
  }

  static bool WaitForCalls(Kind kind, int core, size_t count) {
    return Recorder::Get().WaitFor(
        [&](const Calls& calls) { return CountOf(calls, kind, core) >= count; });
  }

  Library library_;
};

// Long enough for several frames and many audio chunks of a running room.
inline constexpr std::chrono::milliseconds kQuietPeriod{300};

inline std::string VariantName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param == "1v1" ? "OneToOne" : "International";
}

#define VINTREL_INSTANTIATE_VARIANTS(suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(Variants, suite, ::testing::Values("1v1", "internationalization"), \
                           ::vintrel_test::VariantName)

}  // namespace vintrel_test

#endif  // TESTS_VINTREL_CORE_FIXTURE_H_
