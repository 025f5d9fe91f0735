#ifndef TESTS_UPDATER_TREE_H_
#define TESTS_UPDATER_TREE_H_

#include <map>
#include <string>

namespace updater_test {

// A folder's regular files (relative path -> content) and folders (relative
// path -> "/"), for comparing whole trees.
using Tree = std::map<std::string, std::string>;

Tree ReadTree(const std::string& folder);
void WriteTree(const std::string& folder, const Tree& tree);
// `base` with every entry of `over` put over it.
Tree Overlay(Tree base, const Tree& over);

}  // namespace updater_test

#endif  // TESTS_UPDATER_TREE_H_
