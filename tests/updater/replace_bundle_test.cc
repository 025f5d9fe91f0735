// Bundle replacement on a file system that cannot exchange two folders and
// then refuses renames: the C library's rename calls are interposed here, so
// they fail only for the paths a case names.

#include "include/replace_bundle.h"

#include <dlfcn.h>
#include <stdio.h>

#include <cerrno>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/updater/tree.h"

namespace {

bool g_no_exchange = false;
std::set<std::string> g_refused_sources;

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  if (g_refused_sources.count(from)) {
    errno = EIO;
    return -1;
  }
  return real(from, to);
}

extern "C" int renameat2(int from_dir,
                         const char* from,
                         int to_dir,
                         const char* to,
                         unsigned flags) noexcept {
  static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (g_no_exchange && (flags & RENAME_EXCHANGE)) {
    errno = EINVAL;
    return -1;
  }
  return real(from_dir, from, to_dir, to, flags);
}

namespace updater_test {
namespace {

TEST(ReplaceBundleTest, WithoutExchangeTheOldBundleIsPutBackOrKeptAside) {
  const Tree kOld = {{"Contents", "/"}, {"Contents/MacOS", "/"}, {"Contents/MacOS/client", "1"}};
  const Tree kNew = {{"Contents", "/"}, {"Contents/MacOS", "/"}, {"Contents/MacOS/client", "2"}};
  const struct {
    const char* label;
    bool new_refused;  // putting the new bundle in place fails
    bool old_refused;  // and so does putting the old one back
    bool replaced;
    const char* logged;
  } kCases[] = {
      {"renames work", false, false, true, ""},
      {"the new bundle refused", true, false, false, ""},
      {"the old one refused back", true, true, false, "cannot put the old bundle back from "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    test_support::TempDir dir;
    const std::string target = dir.Path("QUORVATEACHER.app");
    WriteTree(dir.Path("package/QUORVATEACHER.app"), kNew);
    WriteTree(target, kOld);
    g_no_exchange = true;
    if (c.new_refused)
      g_refused_sources.insert(target + ".new");
    if (c.old_refused)
      g_refused_sources.insert(target + ".old");
    testing::internal::CaptureStderr();
    const bool replaced = ReplaceBundle(dir.Path("package/QUORVATEACHER.app"), target);
    const std::string log = testing::internal::GetCapturedStderr();
    g_refused_sources.clear();
    EXPECT_EQ(replaced, c.replaced);
    if (*c.logged) {
      EXPECT_NE(log.find(c.logged + target + ".old"), std::string::npos) << log;
      EXPECT_FALSE(test_support::Exists(target));
      EXPECT_EQ(ReadTree(target + ".old"), kOld);
      // The next replacement finds the old bundle aside and starts from it.
      EXPECT_TRUE(ReplaceBundle(dir.Path("package/QUORVATEACHER.app"), target));
    }
    g_no_exchange = false;
    EXPECT_EQ(ReadTree(target), c.replaced || *c.logged ? kNew : kOld);
    EXPECT_FALSE(test_support::Exists(target + ".old"));
    EXPECT_FALSE(test_support::Exists(target + ".new"));
  }
}

}  // namespace
}  // namespace updater_test
