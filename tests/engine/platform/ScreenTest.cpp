#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

namespace engine {
namespace {

class ScreenTest : public testing::Test {
 protected:
  void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, DefaultsAreALandscapeScreenWithoutNotch) {
  Screen::Reset();
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_EQ(Screen::Height(), 720);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
}

TEST_F(ScreenTest, SettingTheSizeResetsTheSafeAreaToTheFullScreen) {
  Screen::SetSafeArea(Rect{44, 0, 1192, 720});
  EXPECT_EQ(Screen::SafeArea(), (Rect{44, 0, 1192, 720}));
  Screen::SetSize(2400, 1080);
  EXPECT_EQ(Screen::Width(), 2400);
  EXPECT_EQ(Screen::Height(), 1080);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 2400, 1080}));
}

TEST_F(ScreenTest, ResetRestoresSizeSafeAreaAndSleep) {
  Screen::SetSize(800, 600);
  Screen::SetSafeArea(Rect{10, 10, 780, 580});
  Screen::SetSleepTimeout(Screen::NeverSleep);
  EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
  Screen::Reset();
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_EQ(Screen::Height(), 720);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
}

}  // namespace
}  // namespace engine
