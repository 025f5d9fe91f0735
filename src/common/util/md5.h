#ifndef SRC_COMMON_UTIL_MD5_H_
#define SRC_COMMON_UTIL_MD5_H_

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// The MD5 message digest of RFC 1321 over bytes given in pieces.
class MD5 {
 public:
  MD5();

  void reset();
  void update(const unsigned char* input, size_t length);
  void update(const void* input, size_t length);
  // Adds the stream's remaining bytes and closes it. A stream already in a
  // failed state is left alone. A read error leaves the stream bad(), so the
  // caller can tell that the digest does not cover the whole file.
  void update(std::ifstream& in);

  // The digest of everything given since reset(); later updates continue
  // the same message.
  const unsigned char* digest();
  std::string toString();

  static std::string bytesToHexString(const unsigned char* bytes, size_t length);

 private:
  void transform(const unsigned char block[64]);
  static void encode(const uint32_t* words, unsigned char* bytes, size_t length);
  static void decode(const unsigned char* bytes, uint32_t* words, size_t length);
  void final();

  uint32_t state_[4];
  uint32_t count_[2];
  unsigned char buffer_[64];
  unsigned char digest_[16];
  bool finished_;

  static const unsigned char PADDING[64];
  static const char HEX[16];
};

#endif  // SRC_COMMON_UTIL_MD5_H_
