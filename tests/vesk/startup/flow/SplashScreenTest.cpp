/*
 * The tests step a splash screen frame by frame and check its fade state, its alpha, the pixels
 * drawn and the frame in which the next level is built. A test adds the splash to a camera object,
 * adjusts its settings before the first frame and then counts frames. Frames stepped by the pixel
 * helpers count as well, which is why the frame numbers noted in the tests run ahead of the plain
 * Frames calls. The screen, device and scene settings are shared by the whole process, so the
 * fixture sets them up and puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Console.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/GuiPass.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/startup/flow/SplashScreen.h"

namespace vesk {
namespace {

using engine::Ref;
using engine::SceneManager;
using engine::SceneObject;
using Status = SplashScreen::FadeStatus;
using Type = SplashScreen::SplashType;

constexpr char kLevel[] = "InitScene";
// A quarter, like the alpha step of 1/8, is exact in binary, so sums of them can be compared with
// == instead of a tolerance.
constexpr double kFrame = 0.25;

// A 40 x 60 screen, a phone with eight cores, the splash scene and the level
// in the build. Frames are a quarter second and the logo fades by half a
// unit a second, so alpha moves by exactly 1/8 a frame.
class SplashScreenTest : public testing::Test {
 protected:
  SplashScreenTest() {
    engine::Screen::SetSize(40, 60);
    engine::SystemInfo::SetProcessorCount(8);
    SceneManager::SetScenesInBuild({"Splash", kLevel});
    // The builder captures this fixture, so the destructor has to unregister it. The counter tells
    // a level loaded once from one loaded twice or not at all.
    SceneManager::RegisterSceneBuilder(kLevel, [this](engine::Scene&) {
      ++levelsBuilt;
      SceneObject::Create("LevelRoot");
    });
    MobileUtil::ResetCache();
    engine::GuiPass::Reset();
    // Rendering stays off except in frames whose pixels a test wants to read.
    screen.SetEnabled(false);
    // Ten by ten pixels at four bytes each make the 400 bytes.
    logo = std::make_unique<engine::Texture2D>(
        "logo", 10, 10, std::vector<std::uint8_t>(400, 255));  // opaque white
  }
  ~SplashScreenTest() override {
    SceneManager::UnregisterSceneBuilder(kLevel);
    SceneManager::SetScenesInBuild({});
    engine::Screen::Reset();
    engine::SystemInfo::Reset();
    engine::QualitySettings::Reset();
    engine::Application::Reset();
    engine::Input::Reset();
    engine::GuiPass::Reset();
    MobileUtil::ResetCache();
  }

  // On a camera object tagged as the main camera, as the first scene has it.
  SplashScreen* AddSplash(Type type) {
    SceneObject* object = SceneObject::Create("Splash");
    object->SetTag("MainCamera");
    // Over black, a white logo's grey level is simply alpha times 255.
    object->AddComponent<engine::Camera>()->SetBackgroundColor({0, 0, 0, 1});
    auto* splash = object->AddComponent<SplashScreen>();
    splash->setSplashType(type);
    // The splash gets a bare pointer while the fixture keeps the C++ object, so a test can still
    // ask logo->IsDestroyed() after the splash has ended.
    splash->setSplashLogo(logo.get());
    // 0.5 a second times 0.25 s gives the 0.125 by which alpha moves in one frame.
    splash->setFadeSpeed(0.5f);
    splash->setIsNeedFadeOut(true);
    return splash;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) player.Step(kFrame);
  }

  // One frame drawn; the grey level at a screen pixel.
  int DrawnGrey(int x, int y) {
    // Reading a pixel costs a frame: the fade moves on by one step before the value is taken, and
    // callers have to count it.
    screen.SetEnabled(true);
    Frames(1);
    screen.SetEnabled(false);
    return screen.Screen().GetPixel(x, y).r;
  }

  // The middle of the centred logo.
  int LogoGrey() { return DrawnGrey(20, 30); }

  engine::ConsoleCapture console;
  engine::Player player;
  engine::InputSystem input{player};
  engine::ScreenRenderer screen{player};
  std::unique_ptr<engine::Texture2D> logo;
  int levelsBuilt = 0;
};

// The width must be exactly 1080 and the height below 1920: 1919 still switches and 1920 does not.
// 1600 x 1080 shows that the two sides are not interchangeable. A switch also leaves full screen.
TEST_F(SplashScreenTest, AScreen1080WideAndShorterThan1920BecomesA720By1280Window) {
  struct Case {
    int width, height;
    bool switched;
  };
  for (const Case& c : {Case{1080, 1600, true}, Case{1080, 1919, true}, Case{1080, 1920, false},
                        Case{1600, 1080, false}, Case{720, 1280, false}}) {
    engine::Screen::SetResolution(c.width, c.height, true);
    SplashScreen* splash = AddSplash(Type::FadeOutThenLoadNextLevel);
    EXPECT_EQ(splash->changeResolution(), c.switched) << c.width << " x " << c.height;
    EXPECT_EQ(engine::Screen::Width(), c.switched ? 720 : c.width);
    EXPECT_EQ(engine::Screen::Height(), c.switched ? 1280 : c.height);
    EXPECT_EQ(engine::Screen::FullScreen(), !c.switched);
    // Removes this splash at once, so that the next case starts with a single one.
    engine::Object::DestroyImmediate(splash->GetSceneObject());
  }
}

// The first frame switches 1080 x 1600 to 720 x 1280 without an explicit call, and the logo's
// rectangle has to use the new size, not the one the screen started with.
TEST_F(SplashScreenTest, AStretchedLogoCoversTheSwitchedScreen) {
  engine::Screen::SetSize(1080, 1600);
  SplashScreen* splash = AddSplash(Type::FadeOutThenLoadNextLevel);
  splash->setLogoPositioning(SplashScreen::LogoPositioning::Stretched);
  Frames(1);
  EXPECT_EQ(splash->splashLogoPos(), (engine::Rect{0, 0, 720, 1280}));
}

TEST_F(SplashScreenTest, LowEndDevicesGetTheLowestQualityAndHalfTextures) {
  struct Case {
    int cores;
    engine::RuntimePlatform platform;
    bool lowered;
  };
  // Taken before a splash exists; the cases that are not lowered must still show this level.
  const int highest = engine::QualitySettings::GetQualityLevel();
  for (const Case& c : {Case{1, engine::RuntimePlatform::Android, true},
                        Case{2, engine::RuntimePlatform::Android, true},
                        Case{3, engine::RuntimePlatform::Android, false},
                        Case{2, engine::RuntimePlatform::LinuxEditor, false}}) {
    engine::QualitySettings::Reset();
    // Cores and platform have to be set before AddSplash, because the quality is checked without
    // stepping a frame. Two cores on Android count as low-end, three do not, and two in the editor
    // do not either.
    engine::SystemInfo::SetProcessorCount(c.cores);
    engine::Application::SetPlatform(c.platform);
    SplashScreen* splash = AddSplash(Type::FadeOutThenLoadNextLevel);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.lowered ? 0 : highest) << c.cores;
    EXPECT_EQ(engine::QualitySettings::MasterTextureLimit(), c.lowered ? 1 : 0) << c.cores;
    engine::Object::DestroyImmediate(splash->GetSceneObject());
  }
}

TEST_F(SplashScreenTest, FadeOutThenLoadFadesWaitsFadesAndThenLoadsTheLevel) {
  // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
  // where a plain pointer would dangle.
  Ref<SplashScreen> splash = AddSplash(Type::FadeOutThenLoadNextLevel);
  Frames(3);
  // Four steps of 0.125 make 0.5, and 0.5 times 255 is 127.5, hence 128 with a tolerance of 1.
  EXPECT_NEAR(LogoGrey(), 128, 1);  // frame 4: alpha 0.5 over black
  EXPECT_EQ(DrawnGrey(5, 5), 0);    // frame 5: beside the logo
  Frames(3);
  // Eight steps reach exactly 1, but the state changes only beyond it. The ninth step goes past 1,
  // is cut back to 1 and records the time, 9 x 0.25 = 2.25 s.
  EXPECT_EQ(splash->alpha(), 1.0f);  // frame 8: exactly 1 is not past it
  EXPECT_EQ(splash->status(), Status::FadeIn);
  Frames(1);
  EXPECT_EQ(splash->status(), Status::FadeWaiting);  // frame 9: past 1, at 2.25 s
  EXPECT_EQ(splash->alpha(), 1.0f);
  EXPECT_EQ(splash->timeFadingInFinished(), 2.25);
  Frames(1);
  EXPECT_EQ(splash->status(), Status::FadeWaiting);  // 0.25 s of the 0.5 s wait
  Frames(1);
  EXPECT_EQ(splash->status(), Status::FadeOut);  // frame 11: 0.5 s waited
  EXPECT_EQ(splash->alpha(), 1.0f);
  Frames(2);
  // Alpha is still 1 in frame 11, so three steps down give 0.625, and 0.625 times 255 is about
  // 159.
  EXPECT_NEAR(LogoGrey(), 159, 1);  // frame 14: alpha 0.625
  Frames(4);
  // Seven steps down from 1 leave 0.125; the eighth brings alpha to 0 and ends the fade.
  EXPECT_EQ(splash->alpha(), 0.125f);  // frame 18: not yet below 0.05
  EXPECT_EQ(levelsBuilt, 0);
  Frames(1);
  EXPECT_EQ(levelsBuilt, 0);  // frame 19: faded out; the level loads next frame
  Frames(1);
  EXPECT_EQ(levelsBuilt, 1);
  EXPECT_FALSE(splash);  // it went with the first scene
  EXPECT_NE(SceneObject::Find("LevelRoot"), nullptr);
  // Further frames must not load the level a second time.
  Frames(5);
  EXPECT_EQ(levelsBuilt, 1);
  EXPECT_TRUE(console.Texts(engine::LogSeverity::Warning).empty());
}

TEST_F(SplashScreenTest, LoadThenFadeOutLoadsUnderTheLogoAndFadesOutOverTheLevel) {
  Ref<SplashScreen> splash = AddSplash(Type::LoadNextLevelThenFadeOut);
  Frames(1);
  // Objects in the persistent scene outlive a scene change, so the splash can still fade after the
  // first scene has gone.
  EXPECT_EQ(splash->GetSceneObject()->GetScene(), &SceneManager::PersistentScene());
  Frames(8);  // frame 9: faded in; the level is asked for and the logo waits on it
  // Alpha has passed 1 by now, but the state does not move on until the level is there.
  EXPECT_EQ(splash->status(), Status::FadeIn);
  EXPECT_EQ(levelsBuilt, 0);
  Frames(1);  // frame 10: loaded beneath; the wait starts now, at 2.5 s
  EXPECT_EQ(levelsBuilt, 1);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->loadingNextLevel());
  EXPECT_EQ(splash->status(), Status::FadeWaiting);
  // The wait is counted from the load, 10 x 0.25 = 2.5 s, and not from the end of the fade-in at
  // 2.25 s.
  EXPECT_EQ(splash->timeFadingInFinished(), 2.5);
  EXPECT_EQ(splash->FadeSpeed(), SplashScreen::kFadeSpeedAfterLoad);
  // Without its tag the splash no longer passes for the main camera once the level is loaded.
  EXPECT_EQ(splash->GetSceneObject()->Tag(), "Untagged");
  Frames(2);
  EXPECT_EQ(splash->status(), Status::FadeOut);  // frame 12
  Frames(10);
  // In this mode alpha serves as a countdown: it falls while the drawn logo stays fully white.
  EXPECT_LT(splash->alpha(), 0.8f);
  EXPECT_EQ(LogoGrey(), 255);  // over the loaded level the logo stays opaque
  Frames(25);                  // frame 48: alpha about 0.1
  ASSERT_TRUE(splash);
  EXPECT_FALSE(logo->IsDestroyed());
  // Alpha fell by about 0.9 in the 36 frames since frame 12, some 0.025 a frame. Three more bring
  // it to about 0.025, below the 0.05 at which the splash ends.
  Frames(3);
  EXPECT_FALSE(splash);
  EXPECT_TRUE(logo->IsDestroyed());
  EXPECT_EQ(levelsBuilt, 1);
  EXPECT_NE(SceneObject::Find("LevelRoot"), nullptr);
}

// Once the scene state is reported as loaded, one frame is enough to remove the splash and its
// logo in both modes, and the splash loads no level itself.
TEST_F(SplashScreenTest, TheGameReportingItsSceneLoadedEndsTheSplash) {
  for (Type type : {Type::LoadNextLevelThenFadeOut, Type::FadeOutThenLoadNextLevel}) {
    Ref<SplashScreen> splash = AddSplash(type);
    Frames(2);
    MobileUtil::setSceneSate(MobileUtil::eSceneLoaded);
    Frames(1);
    EXPECT_FALSE(splash);
    EXPECT_TRUE(logo->IsDestroyed());
    EXPECT_EQ(levelsBuilt, 0);
    // Clears the reported state, which would otherwise end the next splash as well.
    MobileUtil::ResetCache();
    // The splash destroyed the previous texture, so the next round needs a new one.
    logo = std::make_unique<engine::Texture2D>("logo", 1, 1, std::vector<std::uint8_t>(4, 255));
  }
}

// Alpha still runs, and is 0.25 in the drawn second frame, but it no longer affects how the logo
// is drawn.
TEST_F(SplashScreenTest, WithoutFadingTheLogoIsOpaqueFromTheStart) {
  SplashScreen* splash = AddSplash(Type::FadeOutThenLoadNextLevel);
  splash->setIsNeedFadeOut(false);
  Frames(1);
  EXPECT_EQ(LogoGrey(), 255);  // alpha 0.25
}

TEST_F(SplashScreenTest, WaitingForInputWaitsForAKeyInsteadOfTheTime) {
  SplashScreen* splash = AddSplash(Type::FadeOutThenLoadNextLevel);
  splash->setWaitForInput(true);
  // Twenty frames are 5 s. With the timed wait the fade-out would have begun in frame 11.
  Frames(20);
  EXPECT_EQ(splash->status(), Status::FadeWaiting);
  // The key is queued before the step, so the very next frame sees it.
  engine::Input::Queue().KeyDown(engine::KeyCode::Space);
  Frames(1);
  EXPECT_EQ(splash->status(), Status::FadeOut);
}

// The setting has to be made before the first frame. Fading begins with StartSplash, from alpha 0:
// two frames later it is 2 x 0.125 = 0.25.
TEST_F(SplashScreenTest, APausedSplashNeitherFadesNorLoadsUntilStarted) {
  SplashScreen* splash = AddSplash(Type::FadeOutThenLoadNextLevel);
  splash->setStartAutomatically(false);
  Frames(10);
  EXPECT_EQ(splash->status(), Status::Paused);
  EXPECT_EQ(splash->alpha(), 0.0f);
  EXPECT_EQ(levelsBuilt, 0);
  splash->StartSplash();
  Frames(2);
  EXPECT_EQ(splash->status(), Status::FadeIn);
  EXPECT_EQ(splash->alpha(), 0.25f);
  EXPECT_EQ(levelsBuilt, 0);
}

// A level is invalid when its name is empty or missing from the build list; both give the same
// warning in the first frame.
TEST_F(SplashScreenTest, AnInvalidLevelIsWarnedAboutAndNeverLoaded) {
  struct Case {
    std::vector<std::string> build;
    std::string level;
    bool warned;
  };
  const Case cases[] = {
      {{"Splash", kLevel}, kLevel, false},
      {{"Splash"}, kLevel, true},
      {{}, kLevel, true},
      {{"Splash", kLevel}, "", true},
  };
  for (const Case& c : cases) {
    console.Clear();
    SceneManager::SetScenesInBuild(c.build);
    Ref<SplashScreen> splash = AddSplash(Type::FadeOutThenLoadNextLevel);
    splash->setLevelToLoad(c.level);
    Frames(1);
    EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
              c.warned ? std::vector<std::string>{"Invalid levelToLoad value."}
                       : std::vector<std::string>{})
        << c.build.size() << " '" << c.level << "'";
    // Only the cases with an empty level name or an empty build list run on through the fade. The
    // splash then stays alive, as no scene change takes it away.
    if (c.level.empty() || c.build.empty()) {
      Frames(30);  // well past the fade-out
      EXPECT_EQ(levelsBuilt, 0);
      EXPECT_TRUE(splash);
    }
    if (splash) engine::Object::DestroyImmediate(splash->GetSceneObject());
  }
}

}  // namespace
}  // namespace vesk
