#include "src/common/media/vintrel_frame_buffers.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Buffers ready per core: as many frames as a capture pipeline has in flight
// at once (about 11 MB for 1280x720 I420). Frames beyond them take the heap
// copy, so a burst costs speed, never a frame.
constexpr size_t kReadyPerCore = 8;

struct CoreBuffers {
  CefRefPtr<CefV8Context> context;
  size_t length = 0;
  std::vector<PageFrameBuffer> ready;
};

struct Pool {
  std::mutex mutex;
  std::map<int, CoreBuffers> cores;
};

// Never destroyed: library threads may still take from it while the process
// exits.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

bool Fits(const CoreBuffers& core, const CefRefPtr<CefV8Context>& context, size_t length) {
  return core.length == length && core.context && core.context->IsSame(context);
}

std::vector<PageFrameBuffer> Make(const CefRefPtr<CefV8Context>& context,
                                  size_t length,
                                  size_t count) {
  std::vector<PageFrameBuffer> made;
  if (count == 0 || !context->Enter())
    return made;
  for (size_t i = 0; i < count; ++i) {
    PageFrameBuffer frame;
    frame.buffer = CefV8Value::CreateArrayBufferZeroed(length);
    frame.bytes = frame.buffer ? frame.buffer->GetArrayBufferData() : nullptr;
    if (!frame)
      break;
    frame.context = context;
    made.push_back(std::move(frame));
  }
  context->Exit();
  return made;
}

}  // namespace

PageFrameBuffer TakeFrameBuffer(int core, size_t length) {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  auto found = pool.cores.find(core);
  if (found == pool.cores.end() || found->second.length != length || found->second.ready.empty())
    return PageFrameBuffer();
  PageFrameBuffer frame = std::move(found->second.ready.back());
  found->second.ready.pop_back();
  return frame;
}

void RefillFrameBuffers(int core, CefRefPtr<CefV8Context> context, size_t length) {
  if (length == 0 || !context || !context->IsValid())
    return;
  Pool& pool = ThePool();
  std::vector<PageFrameBuffer> gone;
  size_t missing = 0;
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    CoreBuffers& buffers = pool.cores[core];
    if (!Fits(buffers, context, length)) {
      gone.swap(buffers.ready);
      buffers.context = context;
      buffers.length = length;
    }
    missing = kReadyPerCore - buffers.ready.size();
  }
  std::vector<PageFrameBuffer> made = Make(context, length, missing);
  std::lock_guard<std::mutex> lock(pool.mutex);
  CoreBuffers& buffers = pool.cores[core];
  if (!Fits(buffers, context, length))
    return;
  for (PageFrameBuffer& frame : made) {
    if (buffers.ready.size() < kReadyPerCore)
      buffers.ready.push_back(std::move(frame));
  }
}

void DropFrameBuffers(int core) {
  Pool& pool = ThePool();
  CoreBuffers gone;
  std::lock_guard<std::mutex> lock(pool.mutex);
  auto found = pool.cores.find(core);
  if (found == pool.cores.end())
    return;
  gone = std::move(found->second);
  pool.cores.erase(found);
}
