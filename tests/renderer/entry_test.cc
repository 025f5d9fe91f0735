#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_app.h"
#include "platform/cef/host/renderer_host.h"
#include "src/common/client_app_renderer.h"
#include "src/linux/helper_entry.h"

namespace {

// A command line and what must follow from it. When runs_host is false the runner is never called,
// so status is then the entry point's own answer.
struct EntryCase {
  std::vector<std::string> argv;
  bool runs_host;
  bool gets_renderer_app;
  int status;
};

TEST(HelperEntry, ProcessTypeDecidesTheApplicationAndTheStatusPassesThrough) {
  // The type is compared exactly: Renderer with a capital still runs the host but gets no
  // application, as do an empty type and a switch without a value. With no type switch at all,
  // even if the bare word renderer is present, the answer is -1 and the host does not run.
  const EntryCase cases[] = {
      {{"helper", "--type=renderer"}, true, true, 7},
      {{"helper", "--type=renderer", "--lang=en"}, true, true, 0},
      {{"helper", "--type=Renderer"}, true, false, 3},
      {{"helper", "--type=gpu-process"}, true, false, 9},
      {{"helper", "--type=utility"}, true, false, 1},
      {{"helper", "--type="}, true, false, 5},
      {{"helper", "--type"}, true, false, 6},
      {{"helper"}, false, false, -1},
      {{"helper", "renderer"}, false, false, -1},
  };
  for (const EntryCase& c : cases) {
    std::string joined;
    for (const std::string& word : c.argv)
      joined += word + " ";
    SCOPED_TRACE(joined);
    bool ran = false;
    CefRefPtr<CefApp> seen;
    cef_host::SetProcessRunner(
        [&](const CefMainArgs&, CefRefPtr<CefCommandLine>, CefRefPtr<CefApp> app) {
          ran = true;
          seen = app;
          return c.status;
        });
    // argv needs writable characters, so the words are copied. The pointers lead into these
    // strings, which must stay unchanged until HelperMain returns.
    std::vector<std::string> words = c.argv;
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(&word[0]);
    // Ends the array as the C convention for argv asks; the count passed below leaves this entry
    // out.
    argv.push_back(nullptr);
    EXPECT_EQ(c.status, helper::HelperMain(static_cast<int>(words.size()), argv.data()));
    EXPECT_EQ(c.runs_host, ran);
    EXPECT_EQ(c.gets_renderer_app,
              seen && dynamic_cast<client::ClientAppRenderer*>(seen.get()) != nullptr);
    // Other process types get no application at all, not merely one of another class.
    if (!c.gets_renderer_app) {
      EXPECT_FALSE(seen);
    }
  }
  cef_host::SetProcessRunner(nullptr);
}

TEST(HelperEntry, RendererEntryOfTheWebProcessPassesItsSwitches) {
  CefRefPtr<CefCommandLine> seen;
  cef_host::SetProcessRunner(
      [&](const CefMainArgs&, CefRefPtr<CefCommandLine> command_line, CefRefPtr<CefApp> app) {
        seen = command_line;
        EXPECT_TRUE(app && app->GetRenderProcessHandler());
        return 4;
      });
  EXPECT_EQ(4, helper::RunRendererProcess("/opt/QUORVAT Helper", {"--renderer-id=3"}));
  // Reset before the ASSERT below, which would leave the test early and keep a runner that refers
  // to a dead local.
  cef_host::SetProcessRunner(nullptr);
  ASSERT_TRUE(seen);
  // The caller passed only renderer-id, so the type switch was added by RunRendererProcess. The
  // program path keeps its space and is not split into two words.
  EXPECT_EQ("renderer", seen->GetSwitchValue("type").ToString());
  EXPECT_EQ("3", seen->GetSwitchValue("renderer-id").ToString());
  EXPECT_EQ("/opt/QUORVAT Helper", seen->GetProgram().ToString());
}

}  // namespace
