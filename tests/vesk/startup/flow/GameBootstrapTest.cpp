/*
 * Boots the startup scene from packed releases and inspects what GameBootstrap builds: the loading
 * screen with its controller, the parts shown for each edition, and the error dialog when the
 * configuration file cannot be read. The order is to pack, boot, step frames and then look,
 * because the screen appears during a frame and not during the boot call. Tests that loop over
 * cases call Restart before the next boot.
 */
#include <gtest/gtest.h>

#include "StartupScreenSandbox.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"

namespace vesktest {
namespace {

using vesk::GameBootstrap;

class GameBootstrapTest : public StartupScreenSandbox {
 protected:
  // Starts the scene and runs the frame in which the loading screen is
  // built (before the version check's first frame).
  engine::SceneObject& BuiltScreen() {
    Boot();
    Player().Step(0.1);
    engine::SceneObject* screen = bootstrap_->loadingScreen();
    // Throws instead of using ASSERT_NE, which needs a function that returns void. GoogleTest
    // reports the exception as a failure of the running test.
    if (screen == nullptr) throw std::runtime_error("no loading screen");
    return *screen;
  }
  static engine::SceneObject& Part(engine::SceneObject& screen, const std::string& path) {
    // The path must name an existing part, as the result of Find is dereferenced directly.
    return *screen.GetTransform()->Find(path)->GetSceneObject();
  }
  static engine::Image& ImageAt(engine::SceneObject& screen, const std::string& path) {
    return *Part(screen, path).GetComponent<engine::Image>();
  }
};

TEST_F(GameBootstrapTest, TheLoadingScreenFillsItsParentOnTheUiLayerWithItsController) {
  PackReleases();
  engine::SceneObject& screen = BuiltScreen();
  EXPECT_EQ(screen.Name(), "bootstrap");
  EXPECT_EQ(screen.GetTransform()->Parent(), bootstrap_->GetSceneObject()->GetTransform());
  auto* rect = screen.GetRectTransform();
  ASSERT_NE(rect, nullptr);
  // Anchors at (0,0) and (1,1) with zero offsets pin the corners to the parent's, so the screen
  // follows the parent's size.
  EXPECT_EQ(rect->AnchorMin(), engine::Vector2(0, 0));
  EXPECT_EQ(rect->AnchorMax(), engine::Vector2(1, 1));
  EXPECT_EQ(rect->OffsetMin(), engine::Vector2(0, 0));
  EXPECT_EQ(rect->OffsetMax(), engine::Vector2(0, 0));
  // Parts at different depths are sampled to show that the layer reaches the children and not the
  // root alone.
  for (const char* part : {"bottom/bar/progress", "bottom/VersionText", "Button", "ImagePC"}) {
    EXPECT_EQ(Part(screen, part).Layer(), vesk::GameUtil::UILayer) << part;
  }
  EXPECT_NE(screen.GetComponent<vesk::GameStartController>(), nullptr);
  EXPECT_TRUE(HasLine("gamebootstrap  start()"));
  EXPECT_TRUE(HasLine("gamebootstrap  enter   onGame()"));
}

TEST_F(GameBootstrapTest, TheEditionDecidesWhatTheLoadingScreenShows) {
  struct Case {
    std::string platform;
    bool barImage;
    bool progress;
    bool logo;
  };
  // The three switches are not tied together: the second row shows the bar without the logo, the
  // first the logo without the bar.
  const Case cases[] = {
      {"dorvel7", false, false, true},
      {"pakso", true, true, false},
      {"taptap", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    // The edition comes from the developer configuration, so the release is packed again for each
    // row before the screen is built.
    PackReleases(DeveloperConfig(c.platform));
    engine::SceneObject& screen = BuiltScreen();
    EXPECT_EQ(ImageAt(screen, "bottom/bar").Enabled(), c.barImage);
    EXPECT_EQ(Part(screen, "bottom/bar/progress").ActiveSelf(), c.progress);
    EXPECT_EQ(Part(screen, "logo").ActiveSelf(), c.logo);
    Restart();
  }
}

TEST_F(GameBootstrapTest, TheEditionsLogoReplacesThePictureOnlyWhenItHasOne) {
  // 0 means no logo of its own, so the image keeps no sprite; 3 selects the texture named
  // "gameLogo3", the number being part of the name.
  for (int logo : {0, 3}) {
    SCOPED_TRACE(logo);
    PackReleases(DeveloperConfig("taptap", logo));
    engine::SceneObject& screen = BuiltScreen();
    engine::Image& image = ImageAt(screen, "Image");
    if (logo == 0) {
      EXPECT_FALSE(image.GetSprite());
    } else {
      ASSERT_TRUE(image.GetSprite());
      const engine::Sprite& sprite = *image.GetSprite();
      EXPECT_EQ(sprite.Texture()->Name(), "gameLogo3");
      EXPECT_EQ(sprite.TextureRect().width, 12);
      EXPECT_EQ(sprite.TextureRect().height, 6);
      // The pivot is relative to the sprite's size, so (0.5, 0.5) is its middle.
      EXPECT_EQ(sprite.Pivot(), engine::Vector2(0.5f, 0.5f));
    }
    Restart();
  }
}

TEST_F(GameBootstrapTest, AConfigurationThatCannotBeReadShowsTheDialogAndClosingItStartsOver) {
  PackReleases();
  const auto config = App() / "developer_config.properties";
  // The text is kept before the file is deleted, so that the same configuration can be put back
  // later in the test.
  const std::string text = engine::FileIo::ReadText(config).value();
  std::filesystem::remove(config);
  Boot();
  ASSERT_TRUE(StepUntil([] { return ShownDialog() != nullptr; }));
  StepFrames(2);  // its buttons are wired before its first frame
  EXPECT_EQ(DialogText(*ShownDialog(), "Text"),
            "Failed to receive settings. Please retry later or re-login!");
  EXPECT_EQ(bootstrap_->loadingScreen(), nullptr);
  // Start has run once so far; the failure by itself does not start over, only closing the dialog
  // does.
  EXPECT_EQ(CountLines("gamebootstrap  start()"), 1);

  // Closing it, however, starts over: still no file, the dialog again.
  Click(*ShownDialog(), "ButtonCancel");
  // The start line is the evidence of a new attempt: its count goes from 1 to 2 here and to 3
  // after the file is back. Waiting for it first keeps the next check from finding the dialog that
  // was just closed.
  ASSERT_TRUE(StepUntil([this] { return CountLines("gamebootstrap  start()") == 2; }));
  ASSERT_TRUE(StepUntil([] { return ShownDialog() != nullptr; }));
  StepFrames(2);
  EXPECT_EQ(bootstrap_->loadingScreen(), nullptr);

  // With the file back, the next close builds the loading screen.
  std::ofstream(config) << text;
  // The first close used the cancel button and this one uses OK; both lead to a new start.
  Click(*ShownDialog(), "ButtonOK");
  ASSERT_TRUE(StepUntil([this] { return bootstrap_->loadingScreen() != nullptr; }));
  EXPECT_EQ(CountLines("gamebootstrap  start()"), 3);
}

// These are static functions, so a plain TEST without the startup scene is enough.
TEST(GameBootstrapTextTest, TheConfigurationErrorByLanguage) {
  struct Case {
    int language;
    std::string text;
  };
  // A language without its own text, 14 here, gets the same sentence as 10 rather than an empty
  // one.
  const Case cases[] = {
      {6, "獲取配置失敗，請稍候重試或退出遊戲後重試！"},
      {10, "Failed to receive settings. Please retry later or re-login!"},
      {39, "T?i d? li?u th?t b?i, h?y th? l?i ho?c thoát game vào l?i !"},
      {14, "Failed to receive settings. Please retry later or re-login!"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameBootstrap::ConfigErrorText(c.language), c.text);
  EXPECT_EQ(GameBootstrap::UncompressedKey(), "UncompressedKey1001");
  EXPECT_EQ(GameBootstrap::LocalAddress("/data/x.txt"), "file:///data/x.txt");
  EXPECT_EQ(GameBootstrap::LocalAddress("jar:file:///a.apk!/assets/x"),
            "jar:file:///a.apk!/assets/x");
}

}  // namespace
}  // namespace vesktest
