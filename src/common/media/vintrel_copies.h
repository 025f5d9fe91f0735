#ifndef SRC_COMMON_MEDIA_VINTREL_COPIES_H_
#define SRC_COMMON_MEDIA_VINTREL_COPIES_H_

#include <cstdlib>
#include <memory>

#include "src/common/media/vintrel_frame_buffers.h"

// Heap copies of what the media library hands its callbacks, made on the
// library's thread and freed wherever their task ends: after it ran, or when
// it was dropped unrun.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
using CopiedText = std::unique_ptr<char, FreeDeleter>;
using CopiedBytes = std::unique_ptr<char, FreeDeleter>;

// A NUL-terminated copy; "" for a null text. Null only when out of memory.
CopiedText copyText(const signed char* text);
// A copy of `length` bytes (a valid block also for 0). Null when out of
// memory, when `length` is negative, or when `source` is null with bytes due.
CopiedBytes copyData(const signed char* source, int length);

struct VideoData {
  int core_id = 0;
  CopiedText text1;
  CopiedText text2;
  // The frame's bytes: in the page buffer made for them when one was ready,
  // else in the heap copy.
  CopiedBytes data;
  unsigned int length = 0;
  int value1 = 0;
  int value2 = 0;
  int value3 = 0;
  PageFrameBuffer page_buffer;
};

#endif  // SRC_COMMON_MEDIA_VINTREL_COPIES_H_
