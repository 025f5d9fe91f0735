#include "src/common/downloads/page_download_replies.h"

#include <functional>
#include <utility>

#include "include/wrapper/cef_closure_task.h"
#include "src/common/v8handler/v8handler_tasks.h"

namespace downloads {
namespace {

typedef std::function<CefV8ValueList()> ArgumentBuilder;

void Call(RepliesPtr replies, Reply which, ArgumentBuilder build) {
  if (!replies)
    return;
  CefRefPtr<CefV8Value> function = which == Reply::kFirst ? replies->first : replies->second;
  // build() runs before CallInContext is entered, so a builder may only make values that need no
  // entered context, such as strings and ints; arrays and objects do need one.
  CallInContext(replies->context, function, build());
}

void Post(RepliesPtr replies, Reply which, ArgumentBuilder build) {
  CefPostTask(TID_RENDERER, base::BindOnce(&Call, std::move(replies), which, std::move(build)));
}

}  // namespace

void PostReplyText(RepliesPtr replies, Reply which, std::string text) {
  Post(std::move(replies), which,
       [text] { return CefV8ValueList{CefV8Value::CreateString(text)}; });
}

}  // namespace downloads
