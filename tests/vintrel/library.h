#ifndef TESTS_VINTREL_LIBRARY_H_
#define TESTS_VINTREL_LIBRARY_H_

#include <string>
#include <vector>

#include "platform/vintrel/vintrel.h"

namespace vintrel_test {

// The names of the library's exports, in the helper's resolution order.
const std::vector<std::string>& ExportNames();

// One variant of the library, loaded the way the helper loads it: by its
// path relative to the helper's folder, never unloaded.
struct Library {
  // The path the helper hands to the loader for `type` ("1v1" or
  // "internationalization").
  static std::string PathOf(const std::string& type);
  // Loads and resolves; fails the current test when the file does not load.
  static Library Open(const std::string& type);

  void* Symbol(const std::string& name) const;

  void* handle = nullptr;
#define VINTREL_TEST_SLOT(name, type) type name = nullptr;
  VINTREL_EXPORT_LIST(VINTREL_TEST_SLOT)
#undef VINTREL_TEST_SLOT
};

// Library texts are passed as signed bytes.
inline const signed char* S(const std::string& text) {
  return reinterpret_cast<const signed char*>(text.c_str());
}

}  // namespace vintrel_test

#endif  // TESTS_VINTREL_LIBRARY_H_
