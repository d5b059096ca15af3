/*
 * Checks how the simulated screen's size, safe area, full-screen flag and sleep timeout depend on
 * each other. Changing the size, by either setter, discards the safe area, so a caller that wants
 * a custom one must set it after the size. The state is static and is reset after each test.
 */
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
  // Leaves 44 pixels free at both sides of the default width: 44 + 1192 + 44 = 1280.
  Screen::SetSafeArea(Rect{44, 0, 1192, 720});
  EXPECT_EQ(Screen::SafeArea(), (Rect{44, 0, 1192, 720}));
  Screen::SetSize(2400, 1080);
  EXPECT_EQ(Screen::Width(), 2400);
  EXPECT_EQ(Screen::Height(), 1080);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 2400, 1080}));
}

TEST_F(ScreenTest, AResolutionSetsTheSizeAndWhetherItFillsTheDisplay) {
  EXPECT_TRUE(Screen::FullScreen());
  Screen::SetSafeArea(Rect{0, 40, 1080, 1500});
  // The last argument turns full screen off; Reset has to turn it on again.
  Screen::SetResolution(720, 1280, false);
  EXPECT_EQ(Screen::Width(), 720);
  EXPECT_EQ(Screen::Height(), 1280);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 720, 1280}));
  EXPECT_FALSE(Screen::FullScreen());
  Screen::Reset();
  EXPECT_TRUE(Screen::FullScreen());
}

TEST_F(ScreenTest, ResetRestoresSizeSafeAreaAndSleep) {
  // Size first, then safe area: the other way round the size would overwrite it.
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
