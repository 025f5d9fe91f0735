#include "src/common/media/vintrel_callback.h"

#include <climits>
#include <cstring>
#include <utility>

#include "include/wrapper/cef_closure_task.h"
#include "src/common/util/util.h"
#include "src/common/media/vintrel_callback_main.h"
#include "src/common/media/vintrel_copies.h"
#include "src/common/media/vintrel_frame_buffers.h"

// The callbacks below touch neither variable, as they may run off the renderer thread; they pass
// on the core id and leave the lookup to the posted task.
std::map<int, VintrelCallback> g_mapCoreId2Callback;
int g_coreid = 0;

namespace {

// The copies live in the task: they are freed after it ran, and also when
// the post fails or the queue drops the task unrun.
void PostToRenderer(base::OnceClosure task) {
  CefPostTask(TID_RENDERER, std::move(task));
}

// Copies a frame's bytes; null (after a log line) when the frame must be
// dropped: a length past the int range would overflow the page's length.
CopiedBytes CopyFrame(const char* what, int core, const signed char* data, unsigned int length) {
  // The page gets the length as a signed int, so 2147483648 would arrive as -2147483648.
  if (length > static_cast<unsigned int>(INT_MAX)) {
    util::error("%s core %d: length %u out of range, dropped", what, core, length);
    return nullptr;
  }
  CopiedBytes copy = copyData(data, static_cast<int>(length));
  if (!copy)
    util::error("%s core %d: %u bytes not copied, dropped", what, core, length);
  return copy;
}

// on_main is the renderer-side function of one event kind. The bound task owns the text copy and
// lends it to that function by reference, so the function must not keep the pointer.
template <typename OnMain>
void PostEvent(OnMain on_main, int core, int code, const signed char* text) {
  CopiedText copy = copyText(text);
  if (!copy)
    return;
  PostToRenderer(base::BindOnce(on_main, core, code, std::move(copy)));
}

}  // namespace

void videoDataCallback(int core,
                       const signed char* text1,
                       const signed char* text2,
                       signed char* data,
                       unsigned int length,
                       int value1,
                       int value2,
                       int value3) {
  auto frame = std::make_unique<VideoData>();
  if (length > 0 && length <= static_cast<unsigned int>(INT_MAX) && data)
    frame->page_buffer = TakeFrameBuffer(core, length);
  if (frame->page_buffer)
    std::memcpy(frame->page_buffer.bytes, data, length);
  else
    frame->data = CopyFrame("videoDataCallback", core, data, length);
  frame->text1 = copyText(text1);
  frame->text2 = copyText(text2);
  if ((!frame->page_buffer && !frame->data) || !frame->text1 || !frame->text2)
    return;
  frame->core_id = core;
  frame->length = length;
  frame->value1 = value1;
  frame->value2 = value2;
  frame->value3 = value3;
  PostToRenderer(base::BindOnce(&videoDataCallbackOnMain, std::move(frame)));
}

void audioDataCallback(int core,
                       const signed char* text1,
                       const signed char* text2,
                       signed char* data,
                       unsigned int length,
                       unsigned int value) {
  // Checked only after all three copies were tried; the ones that succeeded free themselves on the
  // early return.
  CopiedBytes samples = CopyFrame("audioDataCallback", core, data, length);
  CopiedText copy1 = copyText(text1);
  CopiedText copy2 = copyText(text2);
  if (!samples || !copy1 || !copy2)
    return;
  PostToRenderer(base::BindOnce(&audioDataCallbackOnMain, core, std::move(copy1), std::move(copy2),
                                std::move(samples), length, value));
}

void appSignalCommonCallback(int core, int code, const signed char* text) {
  PostEvent(&appSignalCommonCallbackOnMain, core, code, text);
}

void deviceCommonCallback(int core, int code, const signed char* text) {
  PostEvent(&deviceCommonCallbackOnMain, core, code, text);
}

void appNetworkCommonCallback(int core, int code, const signed char* text) {
  PostEvent(&appNetworkCommonCallbackOnMain, core, code, text);
}

void appLogCommonCallback(int core, int code, const signed char* text) {
  PostEvent(&appLogCommonCallbackOnMain, core, code, text);
}

// Renderer tasks run in posting order, so events that the same thread posted before a destroy
// event still find the core's record.
void appCoreCommonCallback(int core, int code, const signed char* text) {
  PostEvent(&appCoreCommonCallbackOnMainThread, core, code, text);
}
