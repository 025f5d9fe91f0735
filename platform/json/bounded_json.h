#ifndef PLATFORM_JSON_BOUNDED_JSON_H_
#define PLATFORM_JSON_BOUNDED_JSON_H_

#include <cstddef>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

// Parsing JSON from outside the process into a rapidjson document without
// recursion and with a bound on nesting, so that no text, however deep,
// can exhaust the stack here or in a later recursive walk of the document.
namespace bounded_json {

// Arrays and objects nested deeper than this are refused.
constexpr size_t kMaxDepth = 200;

// The UTF-8 byte-order mark, which Parse skips at the start of a text.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Passes every parse event on to `Handler` and refuses the container that
// would go past `max_depth`.
template <typename Handler>
class DepthLimit {
 public:
  DepthLimit(Handler& inner, size_t max_depth) : inner_(inner), max_depth_(max_depth) {}

  bool Null() { return inner_.Null(); }
  bool Bool(bool b) { return inner_.Bool(b); }
  bool Int(int i) { return inner_.Int(i); }
  bool Uint(unsigned u) { return inner_.Uint(u); }
  bool Int64(int64_t i) { return inner_.Int64(i); }
  bool Uint64(uint64_t u) { return inner_.Uint64(u); }
  bool Double(double d) { return inner_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType length, bool copy) {
    return inner_.RawNumber(s, length, copy);
  }
  bool String(const char* s, rapidjson::SizeType length, bool copy) {
    return inner_.String(s, length, copy);
  }
  bool Key(const char* s, rapidjson::SizeType length, bool copy) {
    return inner_.Key(s, length, copy);
  }
  bool StartObject() { return Enter() && inner_.StartObject(); }
  bool EndObject(rapidjson::SizeType count) { return Leave() && inner_.EndObject(count); }
  bool StartArray() { return Enter() && inner_.StartArray(); }
  bool EndArray(rapidjson::SizeType count) { return Leave() && inner_.EndArray(count); }

 private:
  bool Enter() { return ++depth_ <= max_depth_; }
  bool Leave() {
    --depth_;
    return true;
  }

  Handler& inner_;
  const size_t max_depth_;
  size_t depth_ = 0;
};

// Parses `size` bytes of `text` into `document` with rapidjson's iterative
// parser and the extra `Flags` (trailing commas, UTF-8 validation, ...). A
// leading UTF-8 byte-order mark is skipped, since servers and editors write
// one. False for invalid JSON or nesting deeper than `max_depth`; the
// document then keeps the value it had.
template <unsigned Flags = rapidjson::kParseDefaultFlags>
bool Parse(rapidjson::Document* document,
           const char* text,
           size_t size,
           size_t max_depth = kMaxDepth) {
  if (size >= 3 && std::char_traits<char>::compare(text, kByteOrderMark, 3) == 0) {
    text += 3;
    size -= 3;
  }
  bool parsed = false;
  auto generate = [&](rapidjson::Document& handler) {
    DepthLimit<rapidjson::Document> limited(handler, max_depth);
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text, size);
    parsed = !reader.Parse<Flags | rapidjson::kParseIterativeFlag>(stream, limited).IsError();
    return parsed;
  };
  document->Populate(generate);
  return parsed;
}

template <unsigned Flags = rapidjson::kParseDefaultFlags>
bool Parse(rapidjson::Document* document, const std::string& text) {
  return Parse<Flags>(document, text.data(), text.size());
}

}  // namespace bounded_json

#endif  // PLATFORM_JSON_BOUNDED_JSON_H_
