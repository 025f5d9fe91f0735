#ifndef PLATFORM_VINTREL_SYNTHETIC_MEDIA_H_
#define PLATFORM_VINTREL_SYNTHETIC_MEDIA_H_

#include <cstddef>
#include <cstdint>

#include "platform/vintrel/vintrel.h"

namespace vintrel {

inline constexpr int kFrameWidth = VINTREL_VIDEO_WIDTH;
inline constexpr int kFrameHeight = VINTREL_VIDEO_HEIGHT;
inline constexpr size_t kLumaBytes = size_t{kFrameWidth} * kFrameHeight;
inline constexpr size_t kFrameBytes = kLumaBytes * 3 / 2;
inline constexpr size_t kAudioChunkSamples =
    VINTREL_AUDIO_SAMPLE_RATE * VINTREL_AUDIO_CHUNK_MS / 1000;
inline constexpr size_t kAudioChunkBytes = kAudioChunkSamples * 2;

// Writes frame `sequence` of the looped-back picture (kFrameBytes of I420):
// diagonal colour waves drifting with the sequence and a bright square that
// bounces across the picture. The same sequence always gives the same bytes,
// so receivers can check what arrived.
void FillVideoFrame(uint32_t sequence, uint8_t* frame);

// Writes `count` samples of a 440 Hz tone (signed 16-bit little-endian, two
// bytes each) starting at sample `first_sample` of the stream, so that
// consecutive chunks join without a click.
void FillAudioChunk(uint64_t first_sample, size_t count, uint8_t* bytes);

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_SYNTHETIC_MEDIA_H_
