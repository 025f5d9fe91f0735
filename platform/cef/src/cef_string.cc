/*
 * Converts between the UTF-8 bytes a CefString stores and the UTF-16 or wide text callers use.
 * UTF-16 and wide input is repaired on entry, with U+FFFD for lone surrogates and values out of
 * range. UTF-8 input is stored as given, and malformed bytes turn into U+FFFD only when decoded. A
 * wide character is taken as one whole code point, so surrogate pairs are not joined there.
 */
#include "include/internal/cef_string.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[*i], advancing *i; malformed input gives U+FFFD.
char32_t DecodeUtf8(const std::string& s, size_t* i) {
  const unsigned char lead = static_cast<unsigned char>(s[(*i)++]);
  if (lead < 0x80)
    return lead;
  // Number of continuation bytes the lead announces. A lead of 0x80 to 0xBF is itself a
  // continuation byte and gives -1; one above 0xF4 could only encode values past U+10FFFF.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4)
    return kReplacement;
  // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so it is decoded afresh: E2 41 gives
    // U+FFFD and then "A".
    if (*i >= s.size() || (static_cast<unsigned char>(s[*i]) & 0xC0) != 0x80)
      return kReplacement;
    cp = (cp << 6) | (static_cast<unsigned char>(s[(*i)++]) & 0x3F);
  }
  // Smallest code point for each length, which rejects overlong forms: C0 80 decodes to 0, below
  // 0x80.
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacement;
  return cp;
}

void EncodeUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

template <typename Char>
std::string FromUtf16(const Char* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = static_cast<char16_t>(s[i]);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && static_cast<char16_t>(s[i + 1]) >= 0xDC00 &&
        static_cast<char16_t>(s[i + 1]) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low half,
      // so the loop does not see it again.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char16_t>(s[++i]) - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    EncodeUtf8(cp, &out);
  }
  return out;
}

std::string FromUtf32(const wchar_t* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = static_cast<char32_t>(s[i]);
    EncodeUtf8(cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp, &out);
  }
  return out;
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0x80)
      return false;
  }
  return true;
}

}  // namespace

CefString::CefString(const std::u16string& s) : utf8_(FromUtf16(s.data(), s.size())) {}

CefString::CefString(const char16_t* s)
    : utf8_(s ? FromUtf16(s, std::char_traits<char16_t>::length(s)) : std::string()) {}

CefString::CefString(const std::wstring& s) : utf8_(FromUtf32(s.data(), s.size())) {}

CefString::CefString(const wchar_t* s) : utf8_(s ? FromUtf32(s, wcslen(s)) : std::string()) {}

std::u16string CefString::ToString16() const {
  std::u16string out;
  out.reserve(utf8_.size());
  for (size_t i = 0; i < utf8_.size();) {
    char32_t cp = DecodeUtf8(utf8_, &i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::wstring CefString::ToWString() const {
  std::wstring out;
  out.reserve(utf8_.size());
  for (size_t i = 0; i < utf8_.size();)
    out.push_back(static_cast<wchar_t>(DecodeUtf8(utf8_, &i)));
  return out;
}

int CefString::compare(const CefString& other) const {
  // For ASCII, byte order equals UTF-16 order and the conversion is spared. Beyond it they differ:
  // U+1F600 starts with unit D83D and sorts before U+E000, though its UTF-8 lead F0 is above EE.
  if (IsAscii(utf8_) && IsAscii(other.utf8_))
    return utf8_.compare(other.utf8_);
  return ToString16().compare(other.ToString16());
}
