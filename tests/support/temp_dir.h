#ifndef TESTS_SUPPORT_TEMP_DIR_H_
#define TESTS_SUPPORT_TEMP_DIR_H_

#include <set>
#include <string>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` joined to the folder; nothing is created.
  std::string Path(const std::string& relative) const;

 private:
  std::string path_;
};

// Writes `content` to `path`, creating the parent folders.
void WriteFile(const std::string& path, const std::string& content);
// The whole file, or the empty text when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The names of what a folder holds.
std::set<std::string> Names(const std::string& folder);

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEMP_DIR_H_
