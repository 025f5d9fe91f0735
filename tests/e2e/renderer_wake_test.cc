#include "platform/cef/webprocess/renderer_wake.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "include/wrapper/cef_closure_task.h"
#include "platform/cef/host/renderer.h"

namespace {

// A renderer whose tasks run from a private GLib loop, as in the web process.
class LoopHost : public cef_host::RendererHost {
 public:
  explicit LoopHost(GMainContext* context) : wake_(context) {}
  void WakeRendererThread(int64_t delay_ms) override { wake_.Request(delay_ms); }
  bool SendProcessMessage(int, int64_t, CefProcessId, CefRefPtr<CefProcessMessage>) override {
    return false;
  }
  void Reload(int, bool) override {}
  void StopLoad(int) override {}
  void LoadURL(int64_t, const std::string&) override {}

 private:
  cef_webprocess::RendererWake wake_;
};

class RendererWakeTest : public ::testing::Test {
 protected:
  RendererWakeTest() : context_(g_main_context_new()), host_(context_), renderer_(&host_) {}
  ~RendererWakeTest() override {
    renderer_.Shutdown();
    g_main_context_unref(context_);
  }

  // Serves the loop, sleeping in it, until n tasks ran or 5 s passed.
  void ServeUntil(size_t n) {
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (ran_.size() < n && g_get_monotonic_time() < deadline)
      g_main_context_iteration(context_, TRUE);
  }
  void Post(const std::string& name, int64_t delay_ms) {
    auto task = [this, name] {
      ran_.push_back(name);
      times_.push_back(g_get_monotonic_time());
    };
    ASSERT_TRUE(CefPostDelayedTask(TID_RENDERER, base::BindOnce(task), delay_ms));
  }

  GMainContext* context_;
  LoopHost host_;
  cef_host::Renderer renderer_;
  std::vector<std::string> ran_;
  std::vector<gint64> times_;
};

TEST_F(RendererWakeTest, TasksFromOtherThreadsRunOnTheLoopInPostingOrder) {
  std::thread poster([this] {
    for (int i = 0; i < 50; ++i)
      Post(std::to_string(i), 0);
  });
  poster.join();
  ServeUntil(50);
  ASSERT_EQ(ran_.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(ran_[i], std::to_string(i));
}

// A later post with a shorter delay must move the wake forward, and a task
// still waiting after a wake must get one of its own.
TEST_F(RendererWakeTest, DelayedTasksRunByDueTimeAndNeverEarly) {
  const gint64 start = g_get_monotonic_time();
  Post("late", 500);
  Post("early", 30);
  Post("now", 0);
  ServeUntil(3);
  ASSERT_EQ(ran_, (std::vector<std::string>{"now", "early", "late"}));
  EXPECT_GE(times_[1] - start, 30 * 1000);
  // Not held back until the later task's time.
  EXPECT_LT(times_[1] - start, 500 * 1000);
  EXPECT_GE(times_[2] - start, 500 * 1000);
}

TEST_F(RendererWakeTest, TaskPostedByARunningTaskRunsOnALaterWake) {
  ASSERT_TRUE(CefPostTask(TID_RENDERER, base::BindOnce([this] {
                            ran_.push_back("first");
                            Post("second", 0);
                          })));
  // One loop iteration per wake: the one that ran the first task ran no more.
  ServeUntil(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first"}));
  ServeUntil(2);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
