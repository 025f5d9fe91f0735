/*
 * Fills a string eight bytes at a time from a seeded 64-bit Mersenne Twister.
 */
#include "tests/support/random_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

namespace test_support {

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (size_t at = 0; at < size; at += sizeof(uint64_t)) {
    const uint64_t word = random();
    // The last word is cut to fit: size 10 copies 8 bytes, then 2.
    std::memcpy(&bytes[at], &word, std::min(sizeof word, size - at));
  }
  return bytes;
}

}  // namespace test_support
