#ifndef SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_REPLIES_H_
#define SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_REPLIES_H_

#include <memory>
#include <string>

#include "include/cef_v8.h"

namespace downloads {

// The page functions and the script context that a worker job answers to.
// Made on the renderer thread; a worker only carries the pointer and hands
// its last copy to a posted task, so the script references are always let go
// on the renderer thread.
struct Replies {
  CefRefPtr<CefV8Context> context;
  CefRefPtr<CefV8Value> first;   // success, or progress
  CefRefPtr<CefV8Value> second;  // failure, or done
};
typedef std::shared_ptr<const Replies> RepliesPtr;

enum class Reply { kFirst, kSecond };

// Post, from any thread, a call of the chosen function inside the context;
// the script values are made on the renderer thread. Nothing is called when
// the context was released or the value is no function.
void PostReplyText(RepliesPtr replies, Reply which, std::string text);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_REPLIES_H_
