/*
 * Keeps one small JSON document in the file at path_, with 0 for success from each operation.
 */
#include "include/json_persist.h"

#include <sys/stat.h>

#include <cstdio>

#include "commlib/file_replace.h"
#include "commlib/json_value.h"
#include "platform/json/bounded_json.h"

namespace {

// The updater's own files are far smaller; a larger one is not ours.
constexpr size_t kMaxFile = 2048;

}  // namespace

int JsonPersist::read(rapidjson::Document& doc) const {
  FILE* file = fopen(path_.c_str(), "rb");
  if (!file)
    return -1;
  // The extra byte tells a full file from a too large one: 2048 bytes are accepted, 2049 are
  // refused.
  char buffer[kMaxFile + 1];
  size_t got = fread(buffer, 1, sizeof(buffer), file);
  fclose(file);
  if (got > kMaxFile)
    return -1;
  return bounded_json::Parse(&doc, buffer, got) ? 0 : -1;
}

int JsonPersist::write(const rapidjson::Value& doc) const {
  return comm::ReplaceFile(path_, comm::JsonText(doc)) ? 0 : -1;
}

// A file that is already gone counts as deleted.
int JsonPersist::deletefile() const {
  struct stat st;
  if (stat(path_.c_str(), &st) != 0)
    return 0;
  return remove(path_.c_str());
}
