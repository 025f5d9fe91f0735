/*
 * Checks that tasks reach the renderer thread, which here is the thread that constructs
 * StandaloneHost and pumps its queue. A post merely queues work; RunPendingTasks or RunUntil then
 * executes it, so the tests post first, pump next and inspect the results last. The final test
 * applies the same queue to script values: dropping one on a worker leaves the engine object alive
 * until the renderer is pumped.
 */
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_task.h"
#include "include/cef_v8.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/cef/src/v8_impl.h"
#include "platform/cef/standalone/standalone_host.h"

namespace {

TEST(RendererTasks, PostsFromEightThreadsRunOnTheRendererInOrderPerThread) {
  cef_standalone::StandaloneHost host;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> off_thread{0};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        EXPECT_TRUE(CefPostTask(TID_RENDERER, base::BindOnce(
                                                  [&](int thread, int n) {
                                                    // seen has no lock because these bodies are meant to
                                                    // run on the one renderer thread. done goes up last,
                                                    // so reaching 8 * 500 = 4000 means that each push
                                                    // has finished.
                                                    if (!CefCurrentlyOn(TID_RENDERER))
                                                      ++off_thread;
                                                    seen[thread].push_back(n);
                                                    ++done;
                                                  },
                                                  t, i)));
      }
    });
  }
  ASSERT_TRUE(host.RunUntil([&] { return done == kThreads * kPerThread; }));
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(0, off_thread);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(static_cast<size_t>(kPerThread), seen[t].size());
    for (int i = 0; i < kPerThread; ++i)
      ASSERT_EQ(i, seen[t][i]) << "thread " << t;
  }
}

TEST(RendererTasks, DelayedTasksWaitAndPostsFailWithoutARenderer) {
  EXPECT_FALSE(CefCurrentlyOn(TID_RENDERER));
  EXPECT_FALSE(CefPostTask(TID_RENDERER, base::BindOnce([] { FAIL() << "ran without host"; })));
  cef_standalone::StandaloneHost host;
  EXPECT_TRUE(CefCurrentlyOn(TID_RENDERER));
  EXPECT_FALSE(CefPostTask(TID_IO, base::BindOnce([] {})));
  std::vector<int> order;
  // Queued first but due after 50 ms, so the single pass below runs just the undelayed task and
  // order holds 1 until RunUntil waits for the 2.
  CefPostDelayedTask(TID_RENDERER, base::BindOnce([&] { order.push_back(2); }), 50);
  CefPostTask(TID_RENDERER, base::BindOnce([&] { order.push_back(1); }));
  host.RunPendingTasks();
  EXPECT_EQ(std::vector<int>{1}, order);
  ASSERT_TRUE(host.RunUntil([&] { return order.size() == 2; }));
  EXPECT_EQ((std::vector<int>{1, 2}), order);
}

TEST(RendererTasks, ATaskThatRepostsItselfDoesNotStarveTheLoop) {
  int runs = 0;  // outlives the host, whose teardown runs what is queued
  cef_standalone::StandaloneHost host;
  std::function<void()> again = [&] {
    ++runs;
    CefPostTask(TID_RENDERER, base::BindOnce(again));
  };
  CefPostTask(TID_RENDERER, base::BindOnce(again));
  host.RunPendingTasks();
  // A pass does not pick up the repost made while it runs, so runs goes to 1 and then 2; otherwise
  // the first call would never return.
  EXPECT_EQ(1, runs);
  host.RunPendingTasks();
  EXPECT_EQ(2, runs);
}

// Notes the thread on which the engine value it watches is finalised.
struct FinalisedOn {
  static void Watch(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> value, FinalisedOn* to) {
    JSCValue* js = cef_internal::V8ValueImpl::Unwrap(value)->ToJS(
        cef_internal::V8ContextImpl::Unwrap(context)->js());
    // The weak reference goes on before the reference from ToJS is dropped, so the watch neither
    // misses the end of the object nor keeps it alive.
    g_object_weak_ref(G_OBJECT(js), &FinalisedOn::Note, to);
    g_object_unref(js);
  }
  static void Note(gpointer data, GObject*) {
    static_cast<FinalisedOn*>(data)->thread = std::this_thread::get_id();
  }
  std::thread::id thread;
};

TEST(RendererTasks, ScriptValuesReleasedOnAnotherThreadAreFreedOnTheRenderer) {
  cef_standalone::StandaloneHost host;
  CefRefPtr<CefFrame> frame = host.CreateBrowser()->GetMainFrame();
  CefRefPtr<CefV8Context> context = host.LoadDocument(frame);
  constexpr int kValues = 100;
  // Sized up front because Watch stores pointers to the elements, which growth would invalidate.
  std::vector<FinalisedOn> finalised(kValues);
  std::vector<CefRefPtr<CefV8Value>> values;
  for (int i = 0; i < kValues; ++i) {
    values.push_back(host.Eval(frame, "({n: " + std::to_string(i) + "})"));
    FinalisedOn::Watch(context, values.back(), &finalised[i]);
  }
  std::thread worker([values = std::move(values), context]() mutable {
    values.clear();
    context = nullptr;
  });
  worker.join();
  context = nullptr;
  // A default thread id means Note has not run: the worker's release is still waiting for the
  // renderer.
  for (const FinalisedOn& value : finalised)
    ASSERT_EQ(value.thread, std::thread::id()) << "freed before the renderer ran its tasks";
  host.RunPendingTasks();
  for (const FinalisedOn& value : finalised)
    ASSERT_EQ(value.thread, std::this_thread::get_id());
  EXPECT_EQ("3", host.EvalJson(frame, "1 + 2"));
}

}  // namespace
