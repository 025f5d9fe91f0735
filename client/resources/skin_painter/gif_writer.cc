/*
 * Encodes a list of images as a looping GIF held in memory. Each frame passes through three steps:
 * its opacity becomes palette indices, the indices become a stream of LZW codes, and the stream is
 * cut into length-prefixed blocks. Only the alpha of a frame is used; its colour comes from the
 * shared palette built from the ink.
 */
#include "gif_writer.h"

#include <algorithm>

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
// Literals between clear codes; keeps every code 9 bits wide, which trades
// compression for an encoder short enough to read at a glance.
constexpr int kLiteralsPerClear = 254;

// Low byte first, as GIF stores its numbers: 300 is written as 2c 01.
void PutWord(QByteArray& out, int value) {
  out.append(char(value & 0xff));
  out.append(char((value >> 8) & 0xff));
}

class BitPacker {
 public:
  // Appends one 9-bit code, lowest bit first. At most 7 bits wait from the call before, so the
  // accumulator never holds more than 16.
  void Put(int code) {
    acc_ |= unsigned(code) << bits_;
    bits_ += kMinCodeSize + 1;
    while (bits_ >= 8) {
      bytes_.append(char(acc_ & 0xff));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // Writes the last partial byte, its unused high bits zero.
  QByteArray Finish() {
    if (bits_ > 0)
      bytes_.append(char(acc_ & 0xff));
    return bytes_;
  }

 private:
  QByteArray bytes_;
  unsigned acc_ = 0;
  int bits_ = 0;
};

QByteArray IndexFrame(const QImage& frame) {
  QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
  QByteArray indices;
  indices.reserve(argb.width() * argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      int alpha = qAlpha(line[x]);
      // Faint pixels, alpha below 24, become the transparent entry; the rest keep their opacity as
      // the index, so 128 gives 127 and 255 gives 254.
      indices.append(char(alpha < 24 ? 0 : std::max(1, alpha * 255 / 256)));
    }
  }
  return indices;
}

QByteArray CompressIndices(const QByteArray& indices) {
  BitPacker packer;
  packer.Put(kClearCode);
  int run = 0;
  for (char index : indices) {
    // A decoder adds an entry for each literal but the first after a clear: 254 literals fill 258
    // to 510, and clearing here stops the table before codes would grow to 10 bits.
    if (run == kLiteralsPerClear) {
      packer.Put(kClearCode);
      run = 0;
    }
    packer.Put(static_cast<unsigned char>(index));
    ++run;
  }
  packer.Put(kEndCode);
  return packer.Finish();
}

// 600 bytes become blocks of 255, 255 and 90; the closing zero length ends the data, and is all
// that empty data writes.
void PutSubBlocks(QByteArray& out, const QByteArray& data) {
  for (int at = 0; at < data.size(); at += 255) {
    int n = std::min(255, int(data.size()) - at);
    out.append(char(n));
    out.append(data.mid(at, n));
  }
  out.append('\0');
}

QByteArray Palette(QColor ink) {
  QByteArray table(3, char(0xff));
  for (int i = 1; i < 256; ++i) {
    // Mixes the ink over white: i = 255 gives the ink itself, and a channel of 69 at i = 128 gives
    // 162.
    auto blend = [i](int c) { return char(255 - (255 - c) * i / 255); };
    table.append(blend(ink.red()));
    table.append(blend(ink.green()));
    table.append(blend(ink.blue()));
  }
  return table;
}

}  // namespace

// Needs at least one frame, and all frames the size of the first, since that size is written for
// every one.
QByteArray EncodeGifAnimation(const QVector<QImage>& frames, QColor ink, int delayMs) {
  const int width = frames.front().width();
  const int height = frames.front().height();
  QByteArray out("GIF89a");
  PutWord(out, width);
  PutWord(out, height);
  out.append(char(0xf7));  // global table of 256 entries
  out.append('\0');
  out.append('\0');
  out.append(Palette(ink));
  out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
  PutWord(out, 0);  // loop forever
  out.append('\0');
  for (const QImage& frame : frames) {
    out.append("\x21\xf9\x04\x09", 4);  // restore to background, transparent index
    // GIF counts delays in hundredths of a second, so 80 ms is written as 8.
    PutWord(out, delayMs / 10);
    out.append('\0');
    out.append('\0');
    out.append(',');
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, width);
    PutWord(out, height);
    out.append('\0');
    out.append(char(kMinCodeSize));
    PutSubBlocks(out, CompressIndices(IndexFrame(frame)));
  }
  out.append(';');
  return out;
}
