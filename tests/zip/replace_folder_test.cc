#include "platform/zip/replace_folder.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/rename_flags_shim.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Names;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// With and without renameat2's exchange, a new folder takes the old one's
// place whole, and a failure leaves the old one where it was.
TEST(ReplaceFolder, NewFolderTakesTheOldOnesPlaceOrNothingChanges) {
  const struct {
    const char* label;
    bool exchange;
    bool old_there;
    bool staging_there;  // without it, moving it in fails
    bool done;
    const char* content;          // of target/file afterwards
    std::set<std::string> names;  // in the folder afterwards
  } kCases[] = {
      {"nothing there", true, false, true, true, "new", {"aside", "target"}},
      {"exchanged", true, true, true, true, "new", {"aside", "target"}},
      {"renamed aside and in", false, true, true, true, "new", {"target"}},
      {"nothing there, no exchange", false, false, true, true, "new", {"aside", "target"}},
      {"moving in fails: the old one comes back", false, true, false, false, "old", {"target"}},
      {"exchange fails", true, true, false, false, "old", {"aside", "target"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    if (c.old_there)
      WriteFile(dir.Path("target/file"), "old");
    if (c.staging_there)
      WriteFile(dir.Path(".staging/file"), "new");
    // Only the way by renames uses the aside folder, emptying it first.
    WriteFile(dir.Path("aside/stale"), "left by a run that ended");
    test_support::SetRenameFlagsUnsupported(!c.exchange);
    std::string error;
    const bool done =
        zip::ReplaceFolder(dir.Path(".staging"), dir.Path("target"), dir.Path("aside"), &error);
    test_support::SetRenameFlagsUnsupported(false);
    EXPECT_EQ(done, c.done) << error;
    EXPECT_EQ(error.empty(), c.done) << error;
    EXPECT_EQ(ReadFile(dir.Path("target/file")), c.content);
    EXPECT_EQ(Names(dir.path()), c.names);
  }
}

}  // namespace
