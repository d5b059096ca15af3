#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RenderTestSupport.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/FileIo.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Window.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace rendertest {
namespace {

// Opens a 64 x 48 window, shows a frame (red below, blue above, one green
// pixel in the lower-left corner) and writes what the window then holds to
// `file` as PNG. In a child process: see RunInChild.
int ShowAndReadBack(const std::string& file) {
  auto window = engine::Window::Open("vesk test", 64, 48);
  engine::RenderTarget frame(64, 48);
  frame.Clear(Rgba(255, 0, 0), {0, 0, 64, 24});
  frame.Clear(Rgba(0, 0, 255), {0, 24, 64, 24});
  frame.Clear(Rgba(0, 255, 0), {0, 0, 1, 1});
  window->Present(frame);
  if (window->PollCloseRequested()) return 2;
  const std::vector<std::uint8_t> png = window->ReadBack().EncodeToPNG();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return 0;
}

TEST(WindowTest, AWindowShowsThePresentedFrame) {
  vesktest::VirtualDisplay display;
  if (!display.Started()) GTEST_SKIP() << display.Reason();
  vesktest::TempDir dir;
  const std::string file = dir.Str() + "/shown.png";
  ASSERT_EQ(vesktest::RunInChild([&] { return ShowAndReadBack(file); }), 0);
  auto bytes = engine::FileIo::ReadBytes(file);
  ASSERT_TRUE(bytes);
  auto shown = engine::Texture2D::FromPng("shown", *bytes);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->Width(), 64);
  ASSERT_EQ(shown->Height(), 48);
  auto at = [&](int x, int y) { return Color32::From(shown->GetPixel(x, y)); };
  EXPECT_EQ(at(0, 0), Rgba(0, 255, 0));
  EXPECT_EQ(at(1, 0), Rgba(255, 0, 0));
  EXPECT_EQ(at(40, 23), Rgba(255, 0, 0));
  EXPECT_EQ(at(40, 24), Rgba(0, 0, 255));
  EXPECT_EQ(at(63, 47), Rgba(0, 0, 255));
}

// A left-button press and release on a 64 x 48 window over a 640 x 480
// screen: 0 when the input queue holds finger 0 going down and up at the
// screen point under the mouse (window rows run down, the screen's up).
int PressAndRead() {
  engine::Screen::SetSize(640, 480);
  engine::Input::Queue().Reset();
  auto window = engine::Window::Open("vesk test", 64, 48);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = 16;
    event.button.y = 12;
    if (SDL_PushEvent(&event) != 1) return 3;
  }
  window->PollCloseRequested();
  const auto events = engine::Input::Queue().Drain();
  using Kind = engine::InputEvent::Kind;
  const engine::Vector2 at{160.0f, 350.0f};  // window row 12 of 48 is row 35 from the bottom
  const bool pressed = events.size() == 2 && events[0].kind == Kind::TouchDown &&
                       events[1].kind == Kind::TouchUp && events[0].fingerId == 0 &&
                       events[0].position.x == at.x && events[0].position.y == at.y;
  return pressed ? 0 : 4;
}

TEST(WindowTest, AMousePressOnTheWindowIsATouchOnTheScreen) {
  vesktest::VirtualDisplay display;
  if (!display.Started()) GTEST_SKIP() << display.Reason();
  EXPECT_EQ(vesktest::RunInChild(PressAndRead), 0);
}

TEST(WindowTest, NoDisplayIsAClearError) {
  vesktest::VirtualDisplay display;  // restores DISPLAY afterwards
  setenv("DISPLAY", ":9999", 1);
  const int code = vesktest::RunInChild([] {
    try {
      engine::Window::Open("vesk test", 64, 48);
    } catch (const std::runtime_error& error) {
      return std::string(error.what()).starts_with("Cannot open a window") ? 0 : 4;
    }
    return 5;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace rendertest
