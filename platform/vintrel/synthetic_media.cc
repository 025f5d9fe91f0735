/*
 * Computes the test picture and tone from a frame number or sample position alone, keeping no
 * state between calls. A frame is filled as three planes in a row: luma with a square drawn over
 * it, then the two quarter-size colour planes.
 */
#include "platform/vintrel/synthetic_media.h"

#include <cmath>
#include <cstring>

namespace vintrel {

namespace {

constexpr int kSquare = 64;
constexpr uint8_t kSquareLuma = 235;
constexpr double kToneHz = 440.0;
constexpr double kToneAmplitude = 8000.0;

// A position that runs from 0 to `span` and back, one step per frame.
int Bounce(uint32_t step, int span) {
  // With span 10 the period is 20: step 13 gives 20 - 13 = 7, on the way back. The span must be
  // above zero, or the remainder divides by zero.
  const uint32_t period = 2u * static_cast<uint32_t>(span);
  const int at = static_cast<int>(step % period);
  return at <= span ? at : static_cast<int>(period) - at;
}

void FillLuma(uint32_t sequence, uint8_t* luma) {
  for (int y = 0; y < kFrameHeight; ++y) {
    uint8_t* row = luma + size_t{kFrameWidth} * y;
    // Scales 0..255 to the 16..235 of video luma: 128 becomes 16 + 109 = 125.
    for (int x = 0; x < kFrameWidth; ++x)
      row[x] = static_cast<uint8_t>(16 + ((x + y + 4 * sequence) & 0xFF) * 219 / 255);
  }
  // The spans leave room for the square's side, so it never crosses the picture's edge.
  const int left = Bounce(sequence * 6, kFrameWidth - kSquare);
  const int top = Bounce(sequence * 4, kFrameHeight - kSquare);
  for (int y = top; y < top + kSquare; ++y)
    std::memset(luma + size_t{kFrameWidth} * y + left, kSquareLuma, kSquare);
}

void FillChroma(uint32_t sequence, uint8_t* u, uint8_t* v) {
  const int width = kFrameWidth / 2;
  const int height = kFrameHeight / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(width) * y + x;
      u[at] = static_cast<uint8_t>(x + 2 * sequence);
      // The cast keeps the low eight bits, so values wrap: row 5 of frame 4 gives 10 - 12, stored
      // as 254.
      v[at] = static_cast<uint8_t>(2 * y - 3 * sequence);
    }
  }
}

}  // namespace

void FillVideoFrame(uint32_t sequence, uint8_t* frame) {
  FillLuma(sequence, frame);
  uint8_t* u = frame + kLumaBytes;
  FillChroma(sequence, u, u + kLumaBytes / 4);
}

void FillAudioChunk(uint64_t first_sample, size_t count, uint8_t* bytes) {
  const uint64_t period = VINTREL_AUDIO_SAMPLE_RATE;  // the tone repeats every second
  for (size_t i = 0; i < count; ++i) {
    // Taking the remainder keeps the angle small and precise late in the stream; it is seamless
    // because 440 Hz completes whole cycles each second.
    const double phase = 2.0 * M_PI * kToneHz * static_cast<double>((first_sample + i) % period) /
                         VINTREL_AUDIO_SAMPLE_RATE;
    const auto sample = static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(phase)));
    const auto bits = static_cast<uint16_t>(sample);
    // Low byte first on any host: -2 is 0xFFFE and is written as FE, FF.
    bytes[2 * i] = static_cast<uint8_t>(bits & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(bits >> 8);
  }
}

}  // namespace vintrel
