/*
 * Loads a variant of the library with dlopen and looks up its exports by name. The name list and
 * the function slots are both expanded from VINTREL_EXPORT_LIST, so they can't drift apart.
 */
#include "tests/vintrel/library.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace vintrel_test {

namespace {

// An export the variant lacks leaves its slot null, so callers must check optional functions
// before use.
template <typename Fn>
void Resolve(const Library& library, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(library.Symbol(name));
}

}  // namespace

const std::vector<std::string>& ExportNames() {
  static const std::vector<std::string> names = {
#define VINTREL_TEST_NAME(name, type) #name,
      VINTREL_EXPORT_LIST(VINTREL_TEST_NAME)
#undef VINTREL_TEST_NAME
  };
  return names;
}

// Any type other than "internationalization" gets the first framework, without an error.
std::string Library::PathOf(const std::string& type) {
  const std::string framework =
      type == "internationalization" ? "vintrel_mac_framework2" : "vintrel_mac_framework";
  return std::string(QUORVAT_HELPER_MACOS_DIR) + "/../../../../Frameworks/" + framework +
         ".framework/" + framework;
}

Library Library::Open(const std::string& type) {
  Library library;
  // RTLD_GLOBAL offers this variant's symbols to libraries loaded later, which is why tests check
  // that two variants stay apart.
  library.handle = dlopen(PathOf(type).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library.handle) {
    ADD_FAILURE() << "cannot load " << PathOf(type) << ": " << dlerror();
    return library;
  }
#define VINTREL_TEST_RESOLVE(name, type) Resolve(library, #name, &library.name);
  VINTREL_EXPORT_LIST(VINTREL_TEST_RESOLVE)
#undef VINTREL_TEST_RESOLVE
  return library;
}

void* Library::Symbol(const std::string& name) const {
  return handle ? dlsym(handle, name.c_str()) : nullptr;
}

}  // namespace vintrel_test
