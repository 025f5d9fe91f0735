#ifndef SRC_COMMON_MEDIA_VINTREL_CALLBACK_MAIN_H_
#define SRC_COMMON_MEDIA_VINTREL_CALLBACK_MAIN_H_

#include <memory>

#include "src/common/media/vintrel_copies.h"

// The renderer-thread halves of the media callbacks: each finds the core's
// record and calls the page function of its kind inside the record's
// context. The copies stay owned by the task that runs them.
void videoDataCallbackOnMain(const std::unique_ptr<VideoData>& frame);
void audioDataCallbackOnMain(int core,
                             const CopiedText& text1,
                             const CopiedText& text2,
                             const CopiedBytes& data,
                             unsigned int length,
                             unsigned int value);
void appSignalCommonCallbackOnMain(int core, int code, const CopiedText& text);
void deviceCommonCallbackOnMain(int core, int code, const CopiedText& text);
void appNetworkCommonCallbackOnMain(int core, int code, const CopiedText& text);
void appLogCommonCallbackOnMain(int core, int code, const CopiedText& text);
void appCoreCommonCallbackOnMainThread(int core, int code, const CopiedText& text);

#endif  // SRC_COMMON_MEDIA_VINTREL_CALLBACK_MAIN_H_
