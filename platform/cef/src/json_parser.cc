#include "include/cef_parser.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace {

// Deeper documents are refused rather than built.
constexpr size_t kMaxDepth = 200;

// Builds the value tree from SAX events without recursion. Containers are
// stored empty in their parent and then filled through a live view.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
 public:
  bool Null() {
    return Scalar([](CefValue* v) { v->SetNull(); });
  }
  bool Bool(bool b) {
    return Scalar([b](CefValue* v) { v->SetBool(b); });
  }
  bool Int(int i) {
    return Scalar([i](CefValue* v) { v->SetInt(i); });
  }
  bool Uint(unsigned u) {
    if (u <= static_cast<unsigned>(std::numeric_limits<int>::max()))
      return Int(static_cast<int>(u));
    return Double(u);
  }
  bool Int64(int64_t i) { return Double(static_cast<double>(i)); }
  bool Uint64(uint64_t u) { return Double(static_cast<double>(u)); }
  bool Double(double d) {
    // 5e308 reads as infinity, which no JSON text can hold.
    if (!std::isfinite(d))
      return Refuse(rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig));
    return Scalar([d](CefValue* v) { v->SetDouble(d); });
  }
  bool String(const char* s, rapidjson::SizeType length, bool) {
    const CefString text(s, length);
    return Scalar([&text](CefValue* v) { v->SetString(text); });
  }
  bool Key(const char* s, rapidjson::SizeType length, bool) {
    stack_.back().key.assign(s, length);
    return true;
  }
  bool StartObject() {
    CefRefPtr<CefValue> empty = CefValue::Create();
    empty->SetDictionary(CefDictionaryValue::Create());
    return Open(empty);
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() {
    CefRefPtr<CefValue> empty = CefValue::Create();
    empty->SetList(CefListValue::Create());
    return Open(empty);
  }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  CefRefPtr<CefValue> root() const { return root_; }
  // Why the builder stopped the parse; nullptr when it did not.
  const char* refusal() const { return refusal_; }

 private:
  struct Frame {
    CefRefPtr<CefListValue> list;
    CefRefPtr<CefDictionaryValue> dict;
    std::string key;
  };

  // Stores value in the open container (or as the root); answers the stored,
  // live value.
  CefRefPtr<CefValue> Store(CefRefPtr<CefValue> value) {
    if (stack_.empty()) {
      root_ = value;
      return root_;
    }
    Frame& top = stack_.back();
    if (top.list) {
      const size_t index = top.list->GetSize();
      top.list->SetValue(index, value);
      return top.list->GetValue(index);
    }
    top.dict->SetValue(top.key, value);
    return top.dict->GetValue(top.key);
  }

  template <typename F>
  bool Scalar(F set) {
    CefRefPtr<CefValue> value = CefValue::Create();
    set(value.get());
    Store(value);
    return true;
  }

  bool Open(CefRefPtr<CefValue> empty) {
    if (stack_.size() >= kMaxDepth)
      return Refuse("Nesting too deep");
    CefRefPtr<CefValue> stored = Store(empty);
    stack_.push_back(Frame{stored->GetList(), stored->GetDictionary(), std::string()});
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  bool Refuse(const char* reason) {
    refusal_ = reason;
    return false;
  }

  CefRefPtr<CefValue> root_;
  std::vector<Frame> stack_;
  const char* refusal_ = nullptr;
};

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The UTF-16 unit of the escape "\uXXXX" at `at`, or -1.
long EscapedUnit(const std::string& text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
    return -1;
  for (size_t i = at + 2; i < at + 6; ++i) {
    if (!IsHex(text[i]))
      return -1;
  }
  return std::stol(text.substr(at + 2, 4), nullptr, 16);
}

bool IsHigh(long unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(long unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A lone surrogate escape reads as U+FFFD, as a text of valid UTF-8 must;
// the reader would refuse a lone high one and write a lone low one as
// invalid UTF-8. Each is rewritten to "\uFFFD" of the same length, so that
// error offsets still point into the caller's text.
std::string WithLoneSurrogatesReplaced(const char* json, size_t size) {
  std::string text(json, size);
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      in_string = !in_string;
    } else if (in_string && text[i] == '\\') {
      const long unit = EscapedUnit(text, i);
      if (IsHigh(unit) && IsLow(EscapedUnit(text, i + 6)))
        i += 11;
      else if (IsHigh(unit) || IsLow(unit))
        text.replace(i + 2, 4, "FFFD");
      else
        ++i;  // the escaped character, which may be a quote
    }
  }
  return text;
}

CefRefPtr<CefValue> Parse(const char* json,
                          size_t size,
                          cef_json_parser_options_t options,
                          std::string* error) {
  const std::string text = WithLoneSurrogatesReplaced(json, size);
  TreeBuilder builder;
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::ParseResult result =
      (options & JSON_PARSER_ALLOW_TRAILING_COMMAS)
          ? reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                         rapidjson::kParseTrailingCommasFlag>(stream, builder)
          : reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
                stream, builder);
  if (result)
    return builder.root();
  if (error) {
    *error = builder.refusal() ? builder.refusal() : rapidjson::GetParseError_En(result.Code());
    *error += " at offset " + std::to_string(result.Offset());
  }
  return nullptr;
}

}  // namespace

CefRefPtr<CefValue> CefParseJSON(const CefString& json_string, cef_json_parser_options_t options) {
  return Parse(json_string.c_str(), json_string.length(), options, nullptr);
}

CefRefPtr<CefValue> CefParseJSON(const void* json,
                                 size_t json_size,
                                 cef_json_parser_options_t options) {
  if (!json)
    return nullptr;
  return Parse(static_cast<const char*>(json), json_size, options, nullptr);
}

CefRefPtr<CefValue> CefParseJSONAndReturnError(const CefString& json_string,
                                               cef_json_parser_options_t options,
                                               CefString& error_msg_out) {
  std::string error;
  CefRefPtr<CefValue> value = Parse(json_string.c_str(), json_string.length(), options, &error);
  error_msg_out = error;
  return value;
}
