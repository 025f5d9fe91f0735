#ifndef COMMLIB_JSON_VALUE_H_
#define COMMLIB_JSON_VALUE_H_

#include <rapidjson/document.h>

#include <string>

namespace comm {

// Members read with their type checked first: a value that is not an
// object, a missing member or one of another type reads as the fallback.
std::string JsonString(const rapidjson::Value& object, const char* name);
int JsonInt(const rapidjson::Value& object, const char* name, int fallback = 0);

// Compact text of `value`.
std::string JsonText(const rapidjson::Value& value);

}  // namespace comm

#endif  // COMMLIB_JSON_VALUE_H_
