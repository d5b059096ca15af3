#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Window.h"
#include "support/VirtualDisplay.h"

namespace rendertest {
namespace {

TEST(WindowTest, AWindowShowsThePresentedFrame) {
  vesktest::VirtualDisplay display;
  if (!display.Started()) GTEST_SKIP() << display.Reason();
  auto window = engine::Window::Open("vesk test", 64, 48);
  ASSERT_TRUE(window);
  // Red below, blue above, one green pixel in the lower-left corner.
  engine::RenderTarget frame(64, 48);
  frame.Clear(Rgba(255, 0, 0), {0, 0, 64, 24});
  frame.Clear(Rgba(0, 0, 255), {0, 24, 64, 24});
  frame.Clear(Rgba(0, 255, 0), {0, 0, 1, 1});
  window->Present(frame);
  const engine::RenderTarget shown = window->ReadBack();
  ASSERT_EQ(shown.Width(), 64);
  ASSERT_EQ(shown.Height(), 48);
  EXPECT_EQ(shown.GetPixel(0, 0), Rgba(0, 255, 0));
  EXPECT_EQ(shown.GetPixel(1, 0), Rgba(255, 0, 0));
  EXPECT_EQ(shown.GetPixel(40, 23), Rgba(255, 0, 0));
  EXPECT_EQ(shown.GetPixel(40, 24), Rgba(0, 0, 255));
  EXPECT_EQ(shown.GetPixel(63, 47), Rgba(0, 0, 255));
  EXPECT_FALSE(window->PollCloseRequested());
}

TEST(WindowTest, NoDisplayIsAClearError) {
  vesktest::VirtualDisplay display;  // restores DISPLAY afterwards
  setenv("DISPLAY", ":9999", 1);
  EXPECT_THROW(engine::Window::Open("vesk test", 64, 48), std::runtime_error);
}

}  // namespace
}  // namespace rendertest
