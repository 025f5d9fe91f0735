/*
 * Computes MD5 digests incrementally. update counts the input, gathers it into 64-byte blocks and
 * runs transform on each full one, while an incomplete block waits in buffer_. digest pads and
 * finishes on a saved copy of the state, so more input may follow and a later digest covers
 * everything since the last reset. The object has no locking, so one computation belongs to one
 * thread at a time.
 */
#include "src/common/util/md5.h"

#include <cstring>

namespace {

// The round functions in forms with fewer operations, equal to RFC 1321's.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
  // Takes y's bit where x has a 1 and z's bit where x has a 0, without needing ~x.
  return ((y ^ z) & x) ^ z;
}
// (x & z) and (y & ~z) share no bits, so they may be added one by one.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
  return (x & z) + (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
  return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
  return y ^ (x | ~z);
}
inline uint32_t RotateLeft(uint32_t x, int n) {
  // n must lie between 1 and 31, because a shift by 32 is undefined for a 32-bit value. The rounds
  // use 4 to 23.
  return (x << n) | (x >> (32 - n));
}

// The word and the constant are added first: they do not wait for b, c, d.
#define MD5_STEP(f, a, b, c, d, x, s, ac) \
  (a) += (x) + static_cast<uint32_t>(ac); \
  (a) += f((b), (c), (d));                \
  (a) = RotateLeft((a), (s)) + (b)

}  // namespace

// One set bit followed by zeros. 64 bytes are enough, since final never needs more padding than
// that.
const unsigned char MD5::PADDING[64] = {0x80};
const char MD5::HEX[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                           '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

MD5::MD5() {
  reset();
}

// buffer_ needs no clearing: a count of 0 means that none of its bytes are in use.
void MD5::reset() {
  finished_ = false;
  count_[0] = count_[1] = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
}

void MD5::update(const void* input, size_t length) {
  update(static_cast<const unsigned char*>(input), length);
}

void MD5::update(const unsigned char* input, size_t length) {
  // New input makes a stored digest stale, so the next digest call has to compute again.
  finished_ = false;
  if (length == 0)
    return;
  // count_ holds bits, low word first. After 70 bytes it is 560; 560 >> 3 is 70, and 70 & 0x3f
  // leaves 6 bytes waiting in buffer_.
  size_t index = (count_[0] >> 3) & 0x3f;
  uint32_t low_bits = static_cast<uint32_t>(length << 3);
  count_[0] += low_bits;
  // Unsigned addition wraps, so a sum smaller than what was added means a carry into the high
  // word.
  if (count_[0] < low_bits)
    ++count_[1];
  // The bits of length * 8 that do not fit the low word are length >> 29. Widening first keeps the
  // shift defined for any size_t.
  count_[1] += static_cast<uint32_t>(static_cast<uint64_t>(length) >> 29);

  size_t room = 64 - index;
  size_t i = 0;
  // With 60 bytes waiting and 70 arriving, room is 4: those complete the buffered block, input
  // bytes 4 to 67 are hashed in place, and the last 2 go to the front of buffer_.
  if (length >= room) {
    std::memcpy(&buffer_[index], input, room);
    transform(buffer_);
    for (i = room; i + 63 < length; i += 64)
      transform(&input[i]);
    index = 0;
  }
  // Always fits, because fewer than 64 bytes remain in total; transform has already consumed the
  // full blocks.
  std::memcpy(&buffer_[index], &input[i], length - i);
}

void MD5::update(std::ifstream& in) {
  if (!in)
    return;
  char chunk[1024];
  while (!in.eof() && !in.bad()) {
    // The last short read sets both eof and fail, so gcount, not the stream's state, says how many
    // bytes are to be hashed.
    in.read(chunk, sizeof(chunk));
    std::streamsize got = in.gcount();
    if (got > 0)
      update(chunk, static_cast<size_t>(got));
    // A failure without end of file would repeat forever, since neither loop condition would
    // change.
    if (in.fail() && !in.eof())
      break;
  }
  // The stream is closed for the caller, and a read error is put back on it so that bad() still
  // reports it.
  bool bad = in.bad();
  in.close();
  if (bad)
    in.setstate(std::ios::badbit);
}

const unsigned char* MD5::digest() {
  if (!finished_) {
    final();
    // Set after final, because the update calls inside final clear the flag.
    finished_ = true;
  }
  // Points into this object; the bytes change when a digest is computed again after more input.
  return digest_;
}

std::string MD5::toString() {
  return bytesToHexString(digest(), 16);
}

std::string MD5::bytesToHexString(const unsigned char* bytes, size_t length) {
  std::string text;
  text.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    // The high half comes first, so the byte 0x3f is written as "3f".
    text.push_back(HEX[bytes[i] >> 4]);
    text.push_back(HEX[bytes[i] & 0x0f]);
  }
  return text;
}

// Pads a copy, so that the running computation can go on afterwards.
void MD5::final() {
  uint32_t saved_state[4];
  uint32_t saved_count[2];
  unsigned char saved_buffer[64];
  std::memcpy(saved_state, state_, sizeof(state_));
  std::memcpy(saved_count, count_, sizeof(count_));
  std::memcpy(saved_buffer, buffer_, sizeof(buffer_));

  unsigned char bits[8];
  // The length is encoded before padding, since the update calls below add the padding itself to
  // count_.
  encode(count_, bits, 8);
  size_t index = (count_[0] >> 3) & 0x3f;
  // Fills up to byte 56 of a block and leaves 8 for the length. An index of 10 needs 46 bytes; an
  // index of 60 needs 120 - 60 = 60 and runs into a further block. The result lies between 1 and
  // 64.
  size_t padding = index < 56 ? 56 - index : 120 - index;
  update(PADDING, padding);
  // These 8 bytes complete the block, so transform runs and state_ holds the final value before it
  // is encoded.
  update(bits, 8);
  encode(state_, digest_, 16);

  // digest_ is not restored: it is the one result that outlasts this call.
  std::memcpy(state_, saved_state, sizeof(state_));
  std::memcpy(count_, saved_count, sizeof(count_));
  std::memcpy(buffer_, saved_buffer, sizeof(buffer_));
}

// Writes the low byte first on any machine: 0x67452301 becomes 01 23 45 67. `length` counts bytes
// and must be a multiple of 4.
void MD5::encode(const uint32_t* words, unsigned char* bytes, size_t length) {
  for (size_t i = 0, j = 0; j < length; ++i, j += 4) {
    bytes[j] = static_cast<unsigned char>(words[i] & 0xff);
    bytes[j + 1] = static_cast<unsigned char>((words[i] >> 8) & 0xff);
    bytes[j + 2] = static_cast<unsigned char>((words[i] >> 16) & 0xff);
    bytes[j + 3] = static_cast<unsigned char>((words[i] >> 24) & 0xff);
  }
}

void MD5::decode(const unsigned char* bytes, uint32_t* words, size_t length) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The memory order already matches here, and memcpy accepts input at any alignment, as update
  // passes pointers into the caller's data.
  std::memcpy(words, bytes, length);
#else
  for (size_t i = 0, j = 0; j < length; ++i, j += 4) {
    words[i] = static_cast<uint32_t>(bytes[j]) | (static_cast<uint32_t>(bytes[j + 1]) << 8) |
               (static_cast<uint32_t>(bytes[j + 2]) << 16) |
               (static_cast<uint32_t>(bytes[j + 3]) << 24);
  }
#endif
}

// Mixes one 64-byte block into state_ in four rounds of 16 steps. The working copies keep the old
// state available for the additions at the end.
void MD5::transform(const unsigned char block[64]) {
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t x[16];
  decode(block, x, 64);

  // Each step overwrites only its first variable, and the next step names the four in rotated
  // order, which spares moving the values. The steps depend on one another and cannot be
  // reordered.
  MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478);
  MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756);
  MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070db);
  MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee);
  MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf);
  MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62a);
  MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613);
  MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501);
  MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8);
  MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af);
  MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1);
  MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7be);
  MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122);
  MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193);
  MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438e);
  MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821);

  // The second round reads word (1 + 5i) mod 16 at step i: 1, 6, 11, 0 and so on.
  MD5_STEP(G, a, b, c, d, x[1], 5, 0xf61e2562);
  MD5_STEP(G, d, a, b, c, x[6], 9, 0xc040b340);
  MD5_STEP(G, c, d, a, b, x[11], 14, 0x265e5a51);
  MD5_STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aa);
  MD5_STEP(G, a, b, c, d, x[5], 5, 0xd62f105d);
  MD5_STEP(G, d, a, b, c, x[10], 9, 0x02441453);
  MD5_STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681);
  MD5_STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8);
  MD5_STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6);
  MD5_STEP(G, d, a, b, c, x[14], 9, 0xc33707d6);
  MD5_STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87);
  MD5_STEP(G, b, c, d, a, x[8], 20, 0x455a14ed);
  MD5_STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905);
  MD5_STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8);
  MD5_STEP(G, c, d, a, b, x[7], 14, 0x676f02d9);
  MD5_STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // The third round reads word (5 + 3i) mod 16: 5, 8, 11, 14 and so on.
  MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942);
  MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681);
  MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122);
  MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380c);
  MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44);
  MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9);
  MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60);
  MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70);
  MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6);
  MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa);
  MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085);
  MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05);
  MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039);
  MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5);
  MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8);
  MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665);

  // The fourth round reads word 7i mod 16: 0, 7, 14, 5 and so on.
  MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244);
  MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97);
  MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7);
  MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039);
  MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3);
  MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92);
  MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47d);
  MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1);
  MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f);
  MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
  MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314);
  MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1);
  MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82);
  MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235);
  MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
  MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding to the previous state chains the blocks, so the result depends on their order; the sums
  // wrap modulo 2^32 as MD5 requires.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}
