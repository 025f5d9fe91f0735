/*
 * Packs event texts into the body of a form POST. BatchBody joins them into one JSON array, then
 * passes it through Gzip, Base64 and URL encoding in that order. The functions share no state, and
 * the events are joined unparsed, so each must already be valid JSON.
 */
#include "platform/sensors/batch_body.h"

#include <zlib.h>

namespace sensors_analytics {
namespace {

// zlib's window bits for a gzip wrapper instead of a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;

// Base64's own alphabet leaves only these three for URL encoding.
void AppendUrlEncoded(const std::string& base64, std::string* body) {
  for (char c : base64) {
    // In form data a bare '+' would decode to a space.
    if (c == '+')
      body->append("%2B");
    else if (c == '/')
      body->append("%2F");
    else if (c == '=')
      body->append("%3D");
    else
      body->push_back(c);
  }
}

}  // namespace

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    return "";
  // deflateBound needs the initialised stream; a buffer of that size lets a single deflate call
  // with Z_FINISH complete.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Any other result means the stream is incomplete, so the caller gets "" and no truncated gzip.
  return result == Z_STREAM_END ? out : "";
}

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts matter where char is signed: a byte above 0x7f would otherwise sign-extend and
    // spoil the higher bits.
    const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) |
                       (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    text += kAlphabet[n >> 18];
    text += kAlphabet[(n >> 12) & 63];
    text += kAlphabet[(n >> 6) & 63];
    text += kAlphabet[n & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes are left, padded with zero bits: "M" (0x4d) gives indices 19 and 16, hence
    // "TQ==".
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2)
      n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    text += kAlphabet[n >> 18];
    text += kAlphabet[(n >> 12) & 63];
    text += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::string BatchBody(const std::vector<std::string>& events) {
  std::string array = "[";
  for (size_t i = 0; i < events.size(); ++i) {
    if (i > 0)
      array += ',';
    array += events[i];
  }
  array += ']';
  std::string body = "data_list=";
  AppendUrlEncoded(Base64(Gzip(array)), &body);
  body += "&gzip=1";
  return body;
}

}  // namespace sensors_analytics
