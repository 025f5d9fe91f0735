// The real client on a doubled screen scale (QT_SCALE_FACTOR=2) under a
// window manager: the page is drawn at the scale of the window around it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/client/client_e2e.h"
#include "tests/client/client_run.h"
#include "tests/client/x_session.h"
#include "tests/support/test_server.h"

namespace client_test {
namespace {

using test_support::TestServer;

constexpr char kWindowName[] = "QUORVAT Scale Window";
constexpr Rgb kBlock{0x20, 0x40, 0xc0};
// The block's side in the window's own units.
constexpr int kBlockSide = 100;

// How many pixels from (x, y) on, stepping by (dx, dy), show `colour`.
int RunLength(const XSession& x, int from_x, int from_y, int dx, int dy, const Rgb& colour) {
  int length = 0;
  while (length < 2000 && x.Pixel(from_x + length * dx, from_y + length * dy).Near(colour, 12))
    ++length;
  return length;
}

TEST(ClientScaleTest, ThePageIsDrawnAtTheScaleOfItsWindow) {
  OwnXServer screen(1280, 800, /*window_manager=*/true);
  ASSERT_FALSE(screen.display().empty());
  ASSERT_TRUE(screen.has_window_manager());
  XSession x(screen.display());
  TestServer server;
  server.Reply("/main.html", 200,
               "<!doctype html><html><head><title>scale</title><style>html,body{margin:0;"
               "height:100%;background:#12ab34}div{width:100px;height:100px;background:#2040c0}"
               "</style><script>addEventListener('load', () => fetch('/loaded'))</script></head>"
               "<body><div></div></body></html>",
               "text/html");
  ClientInstall install("{\"version\":\"1.2.3\",\"url\":\"" + server.Url("/main.html") + "\"}",
                        std::string("{\"Chinese\":false,\"mainWndName\":\"") + kWindowName + "\"}");
  ClientProcess client(install, {"QT_SCALE_FACTOR=2"}, screen.display());
  ASSERT_TRUE(server.WaitForRequests("/loaded", 1, std::chrono::milliseconds(20000)))
      << client.Errors();

  XWindow main = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (XWindow window : x.WindowsOf(client.pid()))
      if (x.Title(window) == kWindowName)
        main = window;
    return main != 0;
  }));
  const Rect window = x.Geometry(main);
  // The caption's scale, read off a column of the caption that holds no
  // button or text.
  int caption = 0;
  ASSERT_TRUE(WaitFor([&] {
    caption = RunLength(x, window.x + window.width * 3 / 4, window.y, 0, 1, kCaption);
    return caption >= kCaptionHeight &&
           x.Pixel(window.x + window.width / 2, window.y + window.height - 10).Near(kPage, 12);
  })) << caption;
  EXPECT_EQ(caption, 2 * kCaptionHeight);
  const int scale = caption / kCaptionHeight;
  const int top = window.y + caption;
  // The window's left resize band lies over the page's first pixels, so
  // the block is measured from past it.
  const int past_band = 20;
  EXPECT_TRUE(x.Pixel(window.x + past_band, top + 2).Near(kBlock, 12));
  EXPECT_EQ(past_band + RunLength(x, window.x + past_band, top + 10, 1, 0, kBlock),
            scale * kBlockSide);
  EXPECT_EQ(RunLength(x, window.x + past_band, top, 0, 1, kBlock), scale * kBlockSide);
  EXPECT_TRUE(x.Pixel(window.x + scale * kBlockSide + 4, top + 10).Near(kPage, 12));

  client.Signal(SIGTERM);
  EXPECT_EQ(client.WaitExit(), 0) << client.Errors();
}

}  // namespace
}  // namespace client_test
