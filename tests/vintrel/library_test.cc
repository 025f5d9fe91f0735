/*
 * Tests the loaded library files themselves: where they sit, what they export, and how they behave
 * next to each other. The expectations for each variant come from a table, and functions are
 * called through the slots that Library::Open fills. The last test feeds the face configuration
 * good and bad JSON.
 */
#include <dlfcn.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/vintrel/library.h"

namespace vintrel_test {
namespace {

// realpath allocates the result when given no buffer, so it is released with free. A path that
// can't be resolved gives an empty string.
std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? real.get() : "";
}

struct Variant {
  const char* type;
  const char* framework;
  // Decides both the answer of isSupportFaceDetect and whether setFaceConfig is exported.
  bool face_detect;
};

constexpr Variant kVariants[] = {
    {"1v1", "vintrel_mac_framework", true},
    {"internationalization", "vintrel_mac_framework2", false},
};

TEST(VintrelLibrary, EachVariantSitsWhereTheHelperLooksAndExportsItsFunctions) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.type);
    const std::string installed = std::string(QUORVAT_APP_FRAMEWORKS_DIR) + "/" +
                                  variant.framework + ".framework/" + variant.framework;
    // Must come before the comparison: two paths that don't exist would both resolve to "" and
    // compare equal.
    ASSERT_FALSE(RealPath(installed).empty()) << installed;
    EXPECT_EQ(RealPath(Library::PathOf(variant.type)), RealPath(installed));

    const Library library = Library::Open(variant.type);
    ASSERT_NE(library.handle, nullptr);
    for (const std::string& name : ExportNames()) {
      // setFaceConfig is the one export that may be missing, and in the variant without face
      // detection it must be.
      const bool expected = variant.face_detect || name != "setFaceConfig";
      EXPECT_EQ(library.Symbol(name) != nullptr, expected) << name;
    }
    EXPECT_EQ(library.isSupportFaceDetect(), variant.face_detect);
    EXPECT_NE(std::string(library.getVersion()).find(variant.type), std::string::npos);
    EXPECT_EQ(library.setAppType(2), VINTREL_OK);
  }
}

// The helper may load one variant after the other into one process, both
// global; each must keep using its own engine.
TEST(VintrelLibrary, BothVariantsInOneProcessKeepTheirOwnCores) {
  const Library first = Library::Open("1v1");
  const Library second = Library::Open("internationalization");
  ASSERT_NE(first.handle, nullptr);
  ASSERT_NE(second.handle, nullptr);
  // dlopen returns the same handle for a library already loaded, so different handles show that
  // these are two libraries.
  ASSERT_NE(first.handle, second.handle);

  // Both variants use core id 1 on purpose. With a shared engine the second initCore would find
  // the id taken, and destroying the first core would remove the second one too.
  EXPECT_EQ(first.initCore(1, 0, S("{}")), VINTREL_OK);
  EXPECT_EQ(second.initCore(1, 0, S("{}")), VINTREL_OK);
  EXPECT_EQ(first.destroyCore(1), VINTREL_OK);
  EXPECT_EQ(first.destroyCore(1), VINTREL_ERR_NO_CORE);
  EXPECT_EQ(second.destroyCore(1), VINTREL_OK);
}

TEST(VintrelLibrary, FaceConfigTakesOnlyJsonObjects) {
  const Library library = Library::Open("1v1");
  ASSERT_NE(library.setFaceConfig, nullptr);
  // Both members are optional, as "{}" passes, but one that is present must be a string: 3 and
  // null are refused.
  EXPECT_EQ(library.setFaceConfig(nullptr), VINTREL_ERR_INVALID_ARG);
  EXPECT_EQ(library.setFaceConfig(S("vendor")), VINTREL_ERR_INVALID_ARG);
  EXPECT_EQ(library.setFaceConfig(S(R"(["vendor"])")), VINTREL_ERR_INVALID_ARG);
  EXPECT_EQ(library.setFaceConfig(S(R"({"vendor":3})")), VINTREL_ERR_INVALID_ARG);
  EXPECT_EQ(library.setFaceConfig(S(R"({"sticker_cache_path":null})")), VINTREL_ERR_INVALID_ARG);
  EXPECT_EQ(library.setFaceConfig(S(R"({"vendor":"v","sticker_cache_path":"/s/"})")), VINTREL_OK);
  EXPECT_EQ(library.setFaceConfig(S("{}")), VINTREL_OK);
  // Brackets nested 200000 deep are balanced JSON, yet the call must return an error; a parser
  // that recursed for every level could run out of stack.
  const std::string deep =
      "{\"vendor\":\"v\",\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(library.setFaceConfig(S(deep.c_str())), VINTREL_ERR_INVALID_ARG);
}

}  // namespace
}  // namespace vintrel_test
