/*
 * Converts bytes to and from URL-safe base64 with OpenSSL's block functions and unpacks gzip with
 * zlib. Both decoders build their result in a local string and assign the output parameter only
 * once the whole input has proved valid, so a false return leaves the caller's string as it was.
 */
#include "tests/support/codec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>

namespace test_support {

std::string UrlSafeBase64(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends: 4 bytes need 4 * 2 + 1 = 9, and the resize below cuts that to 8.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                               reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  text.resize(length);
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

bool DecodeBase64(const std::string& text, std::string* bytes) {
  std::string standard = text;
  std::replace(standard.begin(), standard.end(), '-', '+');
  std::replace(standard.begin(), standard.end(), '_', '/');
  if (standard.size() % 4 != 0)
    return false;
  std::string out(standard.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                               reinterpret_cast<const unsigned char*>(standard.data()),
                               static_cast<int>(standard.size()));
  if (length < 0)
    return false;
  // EVP_DecodeBlock counts padding as zero bytes: "QQ==" gives length 3, and the two '=' bring it
  // down to 1. The min keeps the iterator in range for empty text.
  size_t padding =
      std::count(standard.end() - std::min<size_t>(2, standard.size()), standard.end(), '=');
  out.resize(length - padding);
  *bytes = out;
  return true;
}

bool Gunzip(const std::string& compressed, std::string* bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib accept only the gzip wrapper.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char buffer[65536];
  int result = Z_OK;
  // Input that ends too early leaves the loop as well, since inflate returns Z_BUF_ERROR when it
  // can make no progress.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof(buffer);
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof(buffer) - stream.avail_out);
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (whole)
    *bytes = out;
  return whole;
}

}  // namespace test_support
