// A refused package that the file system will not remove: the C library's
// remove is interposed here, so it fails only for the paths a case names.

#include <dlfcn.h>
#include <stdio.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/json_persist.h"
#include "include/package_size.h"
#include "tests/support/temp_dir.h"

namespace {

std::set<std::string> g_refused;

}  // namespace

extern "C" int remove(const char* path) noexcept {
  static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "remove"));
  if (g_refused.count(path)) {
    errno = EBUSY;
    return -1;
  }
  return real(path);
}

namespace updater_test {
namespace {

using test_support::Exists;

TEST(RefusedPackageTest, NoRecordIsLeftNamingAPackageThatStays) {
  const struct {
    const char* label;
    bool package_exists;
    bool package_refused;
    bool record_refused;
    bool package_stays;
    bool record_stays;
    std::vector<std::string> logged;
  } kCases[] = {
      {"removed", true, false, false, false, true, {}},
      {"already gone", false, false, false, false, true, {}},
      {"not removable", true, true, false, true, false, {"cannot remove refused package "}},
      {"neither removable",
       true,
       true,
       true,
       true,
       true,
       {"cannot remove refused package ", "cannot remove ", "Available.json"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    test_support::TempDir dir;
    const std::string package = dir.Path("Downloads/package.zip");
    JsonPersist record;
    record.init(dir.Path("Available.json"));
    test_support::WriteFile(record.path(), "{\"success\":1,\"path\":\"" + package + "\"}");
    if (c.package_exists)
      test_support::WriteFile(package, "tiny");
    if (c.package_refused)
      g_refused.insert(package);
    if (c.record_refused)
      g_refused.insert(record.path());
    testing::internal::CaptureStderr();
    DropRefusedPackage(package, record);
    const std::string log = testing::internal::GetCapturedStderr();
    g_refused.clear();
    EXPECT_EQ(Exists(package), c.package_stays);
    EXPECT_EQ(Exists(record.path()), c.record_stays);
    for (const std::string& text : c.logged)
      EXPECT_NE(log.find(text), std::string::npos) << text << " not in: " << log;
    if (c.logged.empty()) {
      EXPECT_EQ(log.find("cannot remove"), std::string::npos) << log;
    }
  }
}

}  // namespace
}  // namespace updater_test
