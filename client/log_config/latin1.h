#ifndef CLIENT_LATIN1_H_
#define CLIENT_LATIN1_H_

#include <cstddef>
#include <string_view>

// Writes the Latin-1 form of UTF-8 `text` to `out` (room for text.size()
// bytes) and returns its length: what QString::fromUtf8 and Qt's Latin-1
// conversion give, without the string in between. A character outside
// Latin-1 is "?" ("??" beyond the 16-bit range, as a pair of UTF-16 units
// would be), and so is each byte that starts no valid sequence; a leading
// byte-order mark is dropped.
size_t latin1FromUtf8(std::string_view text, char* out);

#endif  // CLIENT_LATIN1_H_
