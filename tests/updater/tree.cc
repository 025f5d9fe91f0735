/*
 * Turns folders into maps and back, so that tests can compare a whole client with one equality.
 * Paths are relative, with "/" marking a folder.
 */
#include "tests/updater/tree.h"

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace updater_test {

namespace fs = std::filesystem;

Tree ReadTree(const std::string& folder) {
  Tree tree;
  std::error_code ec;
  // A folder that can't be opened gives an empty tree, not an exception.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string rel = fs::path(it->path()).lexically_relative(folder).string();
    if (it->is_directory())
      tree[rel] = "/";
    else
      tree[rel] = test_support::ReadFile(it->path());
  }
  return tree;
}

void WriteTree(const std::string& folder, const Tree& tree) {
  fs::create_directories(folder);
  // The map's order puts a folder before what lies in it.
  for (const auto& [rel, content] : tree) {
    if (content == "/")
      fs::create_directories(fs::path(folder) / rel);
    else
      test_support::WriteFile((fs::path(folder) / rel).string(), content);
  }
}

Tree Overlay(Tree base, const Tree& over) {
  for (const auto& [rel, content] : over)
    base[rel] = content;
  return base;
}

}  // namespace updater_test
