#ifndef INCLUDE_JSON_PERSIST_H_
#define INCLUDE_JSON_PERSIST_H_

#include <rapidjson/document.h>

#include <string>

// One small JSON work file.
class JsonPersist {
 public:
  void init(const std::string& path) { path_ = path; }
  const std::string& path() const { return path_; }

  // 0, or -1 when the file cannot be opened, is larger than 2048 bytes or
  // is not JSON. Readers check the document's shape themselves.
  int read(rapidjson::Document& doc) const;
  // Compact text, replacing the file in one step; -1 on failure.
  int write(const rapidjson::Value& doc) const;
  // Removes the file when it exists: the removal's result, else 0.
  int deletefile() const;

 private:
  std::string path_;
};

#endif  // INCLUDE_JSON_PERSIST_H_
