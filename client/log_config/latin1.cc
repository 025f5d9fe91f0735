/*
 * Decodes UTF-8 one sequence at a time and writes one Latin-1 byte for each character that fits.
 * Output never outgrows the input, since even a four-byte sequence gives only two bytes.
 */
#include "client/log_config/latin1.h"

#include <cstdint>

namespace {

struct Lead {
  int extra;  // continuation bytes
  uint32_t bits;
  uint32_t least;  // below it the sequence is overlong
};

// False for a byte that cannot start a sequence.
bool LeadOf(unsigned char byte, Lead& lead) {
  if (byte >= 0xC2 && byte <= 0xDF)
    lead = {1, byte & 0x1Fu, 0x80};
  else if (byte >= 0xE0 && byte <= 0xEF)
    lead = {2, byte & 0x0Fu, 0x800};
  else if (byte >= 0xF0 && byte <= 0xF4)
    lead = {3, byte & 0x07u, 0x10000};
  else
    return false;
  return true;
}

}  // namespace

size_t latin1FromUtf8(std::string_view text, char* out) {
  size_t written = 0;
  size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out[written++] = static_cast<char>(byte);
      ++at;
      continue;
    }
    Lead lead;
    // The whole sequence must lie inside the text before its continuation bytes are read.
    bool valid = LeadOf(byte, lead) && at + static_cast<size_t>(lead.extra) < text.size();
    uint32_t code = lead.bits;
    for (int i = 1; valid && i <= lead.extra; ++i) {
      const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xC0 | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3Fu);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range, which the bit patterns
    // alone let through.
    valid = valid && code >= lead.least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      out[written++] = '?';
      // Skips just the one byte, so E2 41 gives "?" and then "A".
      ++at;
      continue;
    }
    if (code < 0x100) {
      out[written++] = static_cast<char>(code);
    } else {
      out[written++] = '?';
      if (code >= 0x10000)
        out[written++] = '?';
    }
    at += static_cast<size_t>(lead.extra) + 1;
  }
  return written;
}
