/*
 * Checks the runners that carry calls from tasks into a page function. Tasks are posted from a
 * worker thread and from the test thread, wait until RunPendingTasks, and must then call the page
 * only if the context is alive and the value is a function. The page's seen array records what
 * arrived.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "include/wrapper/cef_closure_task.h"
#include "src/common/v8handler/v8handler_tasks.h"
#include "tests/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

TEST_F(RendererTest, RunnersCallThePageOnlyWhileContextAndFunctionAreAlive) {
  Start();
  CefRefPtr<CefFrame> child = host_->CreateChildFrame(main_, "child", "https://c.test/");
  CefRefPtr<CefV8Context> context = host_->LoadDocument(child);
  CefRefPtr<CefV8Value> function = host_->Eval(
      child,
      "globalThis.seen = []; (function() { seen.push(Array.prototype.slice.call(arguments)); })");
  CefRefPtr<CefV8Value> not_function = host_->Eval(child, "({})");
  ASSERT_TRUE(function && not_function);

  // From another thread, as download workers do; values are made here.
  std::thread worker([&] {
    CefPostTask(TID_RENDERER,
                base::BindOnce(&runOnMain2, context, function, std::string("t\xc3\xa9")));
    // Neither a plain object nor the empty std::function in the next task can be called; both must
    // be passed over without stopping the later tasks.
    CefPostTask(TID_RENDERER, base::BindOnce(&runOnMain2, context, not_function, std::string("x")));
    CefPostTask(TID_RENDERER, base::BindOnce(&runOnMain3, std::function<void()>()));
  });
  // Joining here puts the worker's tasks ahead of those posted below, which fixes the order
  // expected in seen.
  worker.join();
  PostPageCall(context, function, {CefV8Value::CreateInt(1), CefV8Value::CreateString("a")});
  PostPageCall(context, nullptr, {});
  int ran = 0;
  CefPostTask(TID_RENDERER, base::BindOnce(&runOnMain3, std::function<void()>([&] { ++ran; })));
  EXPECT_EQ("[]", Run(child, "return seen;"));  // nothing runs inside the call
  host_->RunPendingTasks();
  EXPECT_EQ("[[\"t\xc3\xa9\"],[1,\"a\"]]", Run(child, "return seen;"));
  EXPECT_EQ(1, ran);

  // A released context enters nothing and calls nothing.
  PostPageCall(context, function, {CefV8Value::CreateInt(2)});
  // The call with 2 is already queued when this load releases its context, so the check has to
  // happen when the task runs, not when it is posted.
  host_->LoadDocument(child, "https://c.test/next");
  host_->RunPendingTasks();
  EXPECT_FALSE(CefV8Context::InContext());
  // Called directly, without the queue, to show that the runner itself refuses a dead context and
  // leaves none entered.
  runOnMain(context, function, {});
  EXPECT_FALSE(CefV8Context::InContext());
}

}  // namespace
}  // namespace renderer_test
