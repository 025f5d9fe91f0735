#ifndef TESTS_SUPPORT_CODEC_H_
#define TESTS_SUPPORT_CODEC_H_

#include <string>

namespace test_support {

// Base64 with the URL-safe alphabet ("-" and "_"), padded.
std::string UrlSafeBase64(const std::string& bytes);
// Standard or URL-safe padded base64 back to bytes; false for text that is
// neither.
bool DecodeBase64(const std::string& text, std::string* bytes);
// A whole gzip stream back to its bytes; false for anything else.
bool Gunzip(const std::string& compressed, std::string* bytes);

}  // namespace test_support

#endif  // TESTS_SUPPORT_CODEC_H_
