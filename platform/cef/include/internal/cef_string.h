#ifndef INCLUDE_INTERNAL_CEF_STRING_H_
#define INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <ostream>
#include <string>

// Text of the API: UTF-8 inside. Ordering follows UTF-16 code units, so that
// sorted containers keyed by CefString order as they would over UTF-16.
class CefString {
 public:
  CefString() = default;
  CefString(const char* s) : utf8_(s ? s : "") {}
  CefString(const char* s, size_t length) : utf8_(s ? std::string(s, length) : std::string()) {}
  CefString(const std::string& s) : utf8_(s) {}
  CefString(std::string&& s) : utf8_(std::move(s)) {}
  CefString(const std::u16string& s);
  CefString(const char16_t* s);
  CefString(const std::wstring& s);
  CefString(const wchar_t* s);

  std::string ToString() const { return utf8_; }
  std::u16string ToString16() const;
  std::wstring ToWString() const;
  operator std::string() const { return utf8_; }

  // UTF-8 bytes, valid while the string is unchanged.
  const char* c_str() const { return utf8_.c_str(); }
  // Length in UTF-8 bytes.
  size_t length() const { return utf8_.size(); }
  size_t size() const { return utf8_.size(); }
  bool empty() const { return utf8_.empty(); }
  void clear() { utf8_.clear(); }

  bool FromString(const std::string& s) {
    utf8_ = s;
    return true;
  }
  bool FromASCII(const char* s) {
    utf8_ = s ? s : "";
    return true;
  }

  // <0, 0 or >0 in UTF-16 code-unit order.
  int compare(const CefString& other) const;

  friend bool operator==(const CefString& a, const CefString& b) { return a.utf8_ == b.utf8_; }
  friend bool operator!=(const CefString& a, const CefString& b) { return a.utf8_ != b.utf8_; }
  friend bool operator<(const CefString& a, const CefString& b) { return a.compare(b) < 0; }
  friend bool operator>(const CefString& a, const CefString& b) { return a.compare(b) > 0; }
  friend bool operator<=(const CefString& a, const CefString& b) { return a.compare(b) <= 0; }
  friend bool operator>=(const CefString& a, const CefString& b) { return a.compare(b) >= 0; }
  friend std::ostream& operator<<(std::ostream& out, const CefString& s) { return out << s.utf8_; }

 private:
  std::string utf8_;
};

#endif  // INCLUDE_INTERNAL_CEF_STRING_H_
