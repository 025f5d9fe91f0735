#include "src/common/media/vintrel_callback_main.h"

#include <cstdio>
#include <string>

#include "src/common/util/util.h"
#include "src/common/media/vintrel_callback.h"
#include "src/common/media/vintrel_event_parse.h"
#include "src/common/media/vintrel_frame_buffers.h"
#include "src/common/v8handler/v8handler_tasks.h"

namespace {

using PageSlot = scoped_refptr<CefV8Value> VintrelCallback::*;

// The record's frame and the page function of one kind, held for the whole
// call so that a page function that files new ones for its own core (or a
// new context) does not release them under its own feet.
struct PageCall {
  scoped_refptr<CefV8Context> context;
  scoped_refptr<CefBrowser> browser;
  scoped_refptr<CefV8Value> function;
};

// The slot is a member pointer that picks the page function, so one lookup serves all event kinds.
// References are copied out and no iterator is kept, because the page function may change the map
// during the call. True means that the record exists, not that its function is set.
bool FindRecord(int core, PageSlot slot, PageCall* call) {
  auto found = g_mapCoreId2Callback.find(core);
  if (found == g_mapCoreId2Callback.end())
    return false;
  call->context = found->second.context;
  call->browser = found->second.browser;
  call->function = found->second.*slot;
  return true;
}

CefRefPtr<CefV8Value> Text(const CopiedText& text) {
  return CefV8Value::CreateString(text.get());
}

void CallEventPage(const PageCall& call, int code, const CopiedText& text) {
  // The lambda borrows code and text by reference, so it has to run before this function returns.
  CallInContext(call.context, call.function, [&] {
    return CefV8ValueList{CefV8Value::CreateInt(code), Text(text)};
  });
}

void RelayEvent(int core, PageSlot slot, int code, const CopiedText& text) {
  PageCall call;
  if (FindRecord(core, slot, &call))
    CallEventPage(call, code, text);
}

void ForwardTaggedLine(const PageCall& call, const std::string& text) {
  ForwardedEvent event;
  // A line without a known tag is no error; it is just not forwarded.
  if (ParseTaggedLogLine(text, &event))
    util::render_sc(call.browser, event.name, event.data);
}

// The page's ArrayBuffer of the frame: the one its bytes were copied into on
// the library's thread when that was made in this context, else a new one.
CefRefPtr<CefV8Value> FrameForPage(const VideoData& frame,
                                   const scoped_refptr<CefV8Context>& context) {
  const PageFrameBuffer& made = frame.page_buffer;
  if (made && made.context->IsSame(context))
    return made.buffer;
  return CefV8Value::CreateArrayBufferFromBuffer(made ? made.bytes : frame.data.get(),
                                                 frame.length);
}

bool Listens(const PageCall& call) {
  return call.context && call.context->IsValid() && call.function && call.function->IsFunction();
}

}  // namespace

void videoDataCallbackOnMain(const std::unique_ptr<VideoData>& frame) {
  PageCall call;
  if (!FindRecord(frame->core_id, &VintrelCallback::video_data, &call))
    return;
  CallInContext(call.context, call.function, [&] {
    return CefV8ValueList{Text(frame->text1),
                          Text(frame->text2),
                          FrameForPage(*frame, call.context),
                          CefV8Value::CreateInt(static_cast<int>(frame->length)),
                          CefV8Value::CreateInt(frame->value1),
                          CefV8Value::CreateInt(frame->value2),
                          CefV8Value::CreateInt(frame->value3)};
  });
  if (Listens(call))
    RefillFrameBuffers(frame->core_id, call.context, frame->length);
}

void audioDataCallbackOnMain(int core,
                             const CopiedText& text1,
                             const CopiedText& text2,
                             const CopiedBytes& data,
                             unsigned int length,
                             unsigned int value) {
  PageCall call;
  if (!FindRecord(core, &VintrelCallback::audio_data, &call))
    return;
  // Unlike the length, value has no range check on its way here: 4294967295 reaches the page as
  // -1.
  CallInContext(call.context, call.function, [&] {
    return CefV8ValueList{Text(text1), Text(text2),
                          CefV8Value::CreateArrayBufferFromBuffer(data.get(), length),
                          CefV8Value::CreateInt(static_cast<int>(length)),
                          CefV8Value::CreateInt(static_cast<int>(value))};
  });
}

void appSignalCommonCallbackOnMain(int core, int code, const CopiedText& text) {
  RelayEvent(core, &VintrelCallback::signal_common, code, text);
}

void deviceCommonCallbackOnMain(int core, int code, const CopiedText& text) {
  RelayEvent(core, &VintrelCallback::device_common, code, text);
}

void appNetworkCommonCallbackOnMain(int core, int code, const CopiedText& text) {
  RelayEvent(core, &VintrelCallback::network_common, code, text);
}

void appLogCommonCallbackOnMain(int core, int code, const CopiedText& text) {
  PageCall call;
  if (!FindRecord(core, &VintrelCallback::log_common, &call))
    return;
  // The page sees the line before the browser process does. The forward uses the browser held in
  // call, so it works even if the page function replaced the record meanwhile.
  CallEventPage(call, code, text);
  // Building the std::string needs a non-null text; PostEvent ensures that by dropping events
  // without a copy.
  ForwardTaggedLine(call, text.get());
}

void appCoreCommonCallbackOnMainThread(int core, int code, const CopiedText& text) {
  PageCall call;
  if (!FindRecord(core, &VintrelCallback::core_common, &call))
    return;
  util::render_sc_cb(call.browser, "core_common_cb_msg", text.get());
  CallEventPage(call, code, text);
  if (!IsCoreDestroyEvent(text.get()))
    return;
  g_mapCoreId2Callback.erase(core);
  DropFrameBuffers(core);
  std::fputs("CORE_DESTROY_SUCCESS", stdout);
  std::fflush(stdout);
}
