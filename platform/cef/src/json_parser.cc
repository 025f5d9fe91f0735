#include "include/cef_parser.h"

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
  bool too_deep() const { return too_deep_; }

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
    if (stack_.size() >= kMaxDepth) {
      too_deep_ = true;
      return false;
    }
    CefRefPtr<CefValue> stored = Store(empty);
    stack_.push_back(Frame{stored->GetList(), stored->GetDictionary(), std::string()});
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  CefRefPtr<CefValue> root_;
  std::vector<Frame> stack_;
  bool too_deep_ = false;
};

CefRefPtr<CefValue> Parse(const char* json,
                          size_t size,
                          cef_json_parser_options_t options,
                          std::string* error) {
  TreeBuilder builder;
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(json, size);
  rapidjson::ParseResult result =
      (options & JSON_PARSER_ALLOW_TRAILING_COMMAS)
          ? reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                         rapidjson::kParseTrailingCommasFlag>(stream, builder)
          : reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
                stream, builder);
  if (result)
    return builder.root();
  if (error) {
    *error = builder.too_deep() ? "Nesting too deep" : rapidjson::GetParseError_En(result.Code());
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
